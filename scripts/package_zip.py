#!/usr/bin/env python3
"""Writes the release zip and SHA256SUMS beside it.

    package_zip.py EXE README OUTDIR VERSION EPOCH

The zip holds Morunami.exe and ReadMe.txt (UTF-8 with a byte-order mark and
CR LF line ends, so that Notepad on every Windows version reads it). Every
entry carries the time EPOCH (seconds, UTC) and fixed attributes, so the same
inputs always give the same bytes.
"""
import hashlib
import os
import sys
import time
import zipfile


def readme_bytes(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def write_package(exe, readme, outdir, version, epoch):
    os.makedirs(outdir, exist_ok=True)
    name = "Morunami-%s-win32.zip" % version
    path = os.path.join(outdir, name)
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]  # zip dates start in 1980
    with open(exe, "rb") as f:
        entries = [("Morunami.exe", f.read()), ("ReadMe.txt", readme_bytes(readme))]
    with zipfile.ZipFile(path + ".tmp", "w") as z:
        for entry, data in entries:
            info = zipfile.ZipInfo(entry, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o100644 << 16
            info.create_system = 0
            z.writestr(info, data, compresslevel=9)
    os.replace(path + ".tmp", path)
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(os.path.join(outdir, "SHA256SUMS"), "w", newline="\n") as f:
        f.write("%s  %s\n" % (digest, name))
    return path


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    print(write_package(*sys.argv[1:]))
