#!/usr/bin/env python3
"""Writes the release zips and SHA256SUMS beside them.

    package_zip.py README OUTDIR VERSION EPOCH EXE [EXE...]

One zip for each exe, Morunami-VERSION-win32.zip or -win64.zip after the
machine its header names, holding Morunami.exe and ReadMe.txt (UTF-8 with a
byte-order mark and CR LF line ends, so that Notepad on every Windows version
reads it); SHA256SUMS lists them all. Every entry carries the time EPOCH
(seconds, UTC) and fixed attributes, so the same inputs always give the same
bytes. Prints the zips' paths.
"""
import hashlib
import os
import struct
import sys
import time
import zipfile

FLAVOURS = {0x14C: "win32", 0x8664: "win64"}


def readme_bytes(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def flavour(exe_bytes):
    """win32 or win64, from the PE header: a zip's name cannot lie about its exe."""
    pe = struct.unpack_from("<I", exe_bytes, 0x3C)[0]
    if exe_bytes[:2] != b"MZ" or exe_bytes[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE image")
    machine = struct.unpack_from("<H", exe_bytes, pe + 4)[0]
    if machine not in FLAVOURS:
        raise ValueError("machine 0x%x is neither i386 nor x86-64" % machine)
    return FLAVOURS[machine]


def write_package(exe, readme, outdir, version, epoch):
    """Writes the zip of one exe; returns its path."""
    os.makedirs(outdir, exist_ok=True)
    with open(exe, "rb") as f:
        exe_bytes = f.read()
    name = "Morunami-%s-%s.zip" % (version, flavour(exe_bytes))
    path = os.path.join(outdir, name)
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]  # zip dates start in 1980
    entries = [("Morunami.exe", exe_bytes), ("ReadMe.txt", readme_bytes(readme))]
    with zipfile.ZipFile(path + ".tmp", "w") as z:
        for entry, data in entries:
            info = zipfile.ZipInfo(entry, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o100644 << 16
            info.create_system = 0
            z.writestr(info, data, compresslevel=9)
    os.replace(path + ".tmp", path)
    return path


def write_sums(outdir, zips):
    lines = []
    for path in zips:
        with open(path, "rb") as f:
            lines.append("%s  %s\n" % (hashlib.sha256(f.read()).hexdigest(), os.path.basename(path)))
    with open(os.path.join(outdir, "SHA256SUMS"), "w", newline="\n") as f:
        f.writelines(lines)


def write_release(exes, readme, outdir, version, epoch):
    flavours = []
    for exe in exes:
        with open(exe, "rb") as f:
            flavours.append(flavour(f.read()))
    if len(set(flavours)) != len(flavours):
        raise ValueError("two exes for %s" % ", ".join(flavours))
    zips = [write_package(exe, readme, outdir, version, epoch) for exe in exes]
    write_sums(outdir, zips)
    return zips


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    readme, outdir, version, epoch = sys.argv[1:5]
    print("\n".join(write_release(sys.argv[5:], readme, outdir, version, epoch)))
