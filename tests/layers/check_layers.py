#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The stack, top to bottom: app/ (the entry point and app/win32, the real
windows) -> ui/ -> clipboard/, history/, settings/, formatview/ -> platform/
(the ports) <- platform/win32/ and platform/posix/ (the adapters).

Usage: check_layers.py ROOT       checks the tree at ROOT
       check_layers.py --self-test shows that an upward include fails
"""
import os
import re
import sys
import tempfile

# What each folder may include besides itself. app/ may include anything.
ALLOWED = {
    "platform": {"platform"},
    "platform/win32": {"platform"},
    "platform/posix": {"platform"},
    "clipboard": {"platform"},
    "history": {"platform"},
    "settings": {"platform"},
    "formatview": {"platform"},
    "ui": {"clipboard", "history", "settings", "formatview", "platform"},
}
CHECKED = ("app",) + tuple(ALLOWED)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    """The layer a repository path belongs to, or None for tests and tools."""
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "platform" and parts[1] in ("win32", "posix"):
        return "platform/" + parts[1]
    return parts[0] if parts[0] in CHECKED else None


def violations(root):
    found = []
    for top in CHECKED:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                source = os.path.relpath(full, root).replace(os.sep, "/")
                layer = folder_of(source)
                if layer is None or layer == "app":
                    continue
                with open(full, encoding="utf-8") as f:
                    text = f.read()
                for header in INCLUDE.findall(text):
                    target = folder_of(header)
                    if target is None or target == layer or target in ALLOWED[layer]:
                        continue
                    found.append(f"{source}: includes {header} ({layer}/ may not depend on {target}/)")
    return found


def self_test():
    with tempfile.TemporaryDirectory() as root:
        def put(path, text):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)

        put("platform/Port.h", "#pragma once\n")
        put("ui/Form.h", '#include "platform/Port.h"\n')
        put("app/win32/Window.h", '#include "ui/Form.h"\n#include "platform/win32/Adapter.h"\n')
        put("platform/win32/Adapter.h", '#include "platform/Port.h"\n')
        assert violations(root) == [], violations(root)
        # Each of these points upward or sideways and must be caught.
        bad = {
            "platform/win32/Adapter.cpp": '#include "ui/Form.h"\n',
            "platform/Port2.h": '#include "platform/win32/Adapter.h"\n',
            "history/Lines.h": '#include "settings/Store.h"\n',
            "ui/Form2.h": '#include "app/win32/Window.h"\n',
        }
        for path, text in bad.items():
            put(path, text)
        caught = {line.split(":")[0] for line in violations(root)}
        assert caught == set(bad), caught
    print("self-test passed: upward includes are caught")


def main(argv):
    if argv[1:] == ["--self-test"]:
        self_test()
        return 0
    found = violations(argv[1])
    for line in found:
        print(line)
    print(f"{len(found)} upward includes" if found else "every include points down the stack")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
