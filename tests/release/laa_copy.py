#!/usr/bin/env python3
"""Makes the copy of the shipped 32-bit exe that the end-to-end tests run
under emulated Wine, and checks that it is the shipped file in all but one bit.

    laa_copy.py SHIPPED COPY

The copy has the large-address-aware flag cleared: with it, qemu-user places
all of the emulated Wine's Linux-side memory in a hole of about 32 MB and
window buffers stop fitting, a fault of the emulation that 64-bit Windows does
not have. The check reads both files back and fails (exit 1) unless the
shipped file has the flag and the two differ in that bit and nowhere else.
"""
import os
import struct
import sys

FILE_LARGE_ADDRESS_AWARE = 0x0020


def characteristics_offset(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    return pe + 22


def cleared(data):
    copy = bytearray(data)
    at = characteristics_offset(copy)
    copy[at] &= ~FILE_LARGE_ADDRESS_AWARE
    return bytes(copy)


def differences(shipped, copy):
    """What keeps COPY from being SHIPPED with only the flag cleared."""
    problems = []
    at = characteristics_offset(shipped)
    if not shipped[at] & FILE_LARGE_ADDRESS_AWARE:
        problems.append("the shipped exe is not large-address-aware")
    if len(shipped) != len(copy):
        return problems + ["%d bytes, the shipped exe %d" % (len(copy), len(shipped))]
    changed = [i for i in range(len(shipped)) if shipped[i] != copy[i]]
    if changed != [at] or shipped[at] ^ copy[at] != FILE_LARGE_ADDRESS_AWARE:
        problems.append("differs at %s, expected the large-address-aware bit at 0x%x alone"
                        % (", ".join("0x%x" % i for i in changed[:8]) or "no byte", at))
    return problems


def main(shipped_path, copy_path):
    with open(shipped_path, "rb") as f:
        shipped = f.read()
    os.makedirs(os.path.dirname(os.path.abspath(copy_path)), exist_ok=True)
    with open(copy_path + ".tmp", "wb") as f:
        f.write(cleared(shipped))
    os.replace(copy_path + ".tmp", copy_path)
    with open(copy_path, "rb") as f:
        problems = differences(shipped, f.read())
    for p in problems:
        print("%s: %s" % (copy_path, p))
    if not problems:
        print("%s: %s with the large-address-aware bit cleared, no other difference"
              % (copy_path, shipped_path))
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
