#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The stack, top to bottom: app/ (the entry point and app/win32, the real
windows) -> ui/ -> clipboard/, history/, settings/, formatview/ -> platform/
(the ports) <- platform/win32/ and platform/posix/ (the adapters).

The build gives each folder only the headers below it, so an upward include
by its root-relative name fails to compile; this check also resolves the
forms the compiler would still find: a path relative to the including file
("../ui/Form.h", "Form.h") and angle brackets (<ui/Form.h>). A quoted include
that names no file of the tree is an error too: it cannot be placed.

Usage: check_layers.py ROOT       checks the tree at ROOT
       check_layers.py --self-test shows that each form of an upward include fails
"""
import os
import re
import sys
import tempfile

# What each folder may include besides itself.
BELOW_UI = {"clipboard", "history", "settings", "formatview", "platform"}
ALLOWED = {
    "platform": {"platform"},
    "platform/win32": {"platform"},
    "platform/posix": {"platform"},
    "clipboard": {"platform"},
    "history": {"platform"},
    "settings": {"platform"},
    "formatview": {"platform"},
    "ui": BELOW_UI,
    "app": {"ui", "platform/win32"} | BELOW_UI,
}
# Headers the build makes (in the build folder) and the folder each belongs to.
GENERATED = {"platform/Pictures.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def folder_of(path):
    """The layer a repository path belongs to, or None outside the stack (tests, tools)."""
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "platform" and parts[1] in ("win32", "posix"):
        return "platform/" + parts[1]
    return parts[0] if parts[0] in ALLOWED and len(parts) > 1 else None


def resolve(root, source, delimiter, header):
    """The repository path the compiler would open for the include, or None
    when it names no file of the tree (a system header, or nothing at all)."""
    candidates = [header]
    if delimiter == '"':
        candidates.insert(0, os.path.join(os.path.dirname(source), header))
    for candidate in candidates:
        path = os.path.normpath(candidate).replace(os.sep, "/")
        if path.startswith("../") or os.path.isabs(path):
            continue
        if os.path.isfile(os.path.join(root, path)) or path in GENERATED:
            return path
    return None


def violations(root):
    found = []
    for top in ALLOWED:
        if "/" in top:
            continue
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                source = os.path.relpath(full, root).replace(os.sep, "/")
                layer = folder_of(source)
                if layer is None:
                    continue
                with open(full, encoding="utf-8") as f:
                    text = f.read()
                for delimiter, header in INCLUDE.findall(text):
                    path = resolve(root, source, delimiter, header)
                    if path is None:
                        if delimiter == '"':
                            found.append(f"{source}: includes {header}, which is no file of the tree")
                        continue
                    target = folder_of(path)
                    if target == layer or target in ALLOWED[layer]:
                        continue
                    found.append(f"{source}: includes {header} ({layer}/ may not depend on "
                                 f"{(target or path.split('/')[0])}/)")
    return found


def self_test():
    with tempfile.TemporaryDirectory() as root:
        def put(path, text):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)

        put("platform/Port.h", "#pragma once\n#include <string>\n")
        put("ui/Form.h", '#include "platform/Port.h"\n#include "Form2.h"\n')
        put("ui/Form2.h", "#pragma once\n")
        put("app/win32/Window.h", '#include "ui/Form.h"\n#include "platform/win32/Adapter.h"\n')
        put("app/main.cpp", '#include <windows.h>\n#include "app/win32/Window.h"\n#include "win32/Window.h"\n')
        put("platform/win32/Adapter.h", '#include "platform/Port.h"\n#include <windows.h>\n')
        put("tests/Fake.h", '#include "ui/Form.h"\n')
        put("platform/win32/Strip.cpp", '#include "platform/Pictures.h"\n')
        assert violations(root) == [], violations(root)
        # Each of these points upward, sideways or nowhere and must be caught.
        bad = {
            "platform/win32/Adapter.cpp": '#include "ui/Form.h"\n',
            "platform/Port2.h": '#include "platform/win32/Adapter.h"\n',
            "history/Lines.h": '#include "settings/Store.h"\n',
            "settings/Store.h": '#include <ui/Form.h>\n',
            "clipboard/Access.h": '#include "../app/win32/Window.h"\n',
            "formatview/Dib.h": '#include "../tests/Fake.h"\n',
            "platform/Port3.h": '#include "win32/Adapter.h"\n',
            "ui/Form3.h": '#include "app/win32/Window.h"\n',
            "ui/Form4.h": '#include "Missing.h"\n',
            "ui/Form5.h": '#include "ui/Pictures.h"\n',
            "app/win32/Window2.h": '#include "../../tests/Fake.h"\n',
        }
        for path, text in bad.items():
            put(path, text)
        caught = {line.split(":")[0] for line in violations(root)}
        assert caught == set(bad), sorted(set(bad) ^ caught)
    print("self-test passed: upward includes of every form are caught")


def main(argv):
    if argv[1:] == ["--self-test"]:
        self_test()
        return 0
    found = violations(argv[1])
    for line in found:
        print(line)
    print(f"{len(found)} includes out of place" if found else "every include points down the stack")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
