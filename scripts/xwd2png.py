#!/usr/bin/env python3
"""Turns an X window dump (xwd) of a TrueColor screen into a PNG.

    xwd -root -silent | python3 scripts/xwd2png.py OUT.png [WIDTHxHEIGHT]

The optional size keeps only that much of the top left corner.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "app", "pictures"))
from make_pictures import Canvas  # noqa: E402


def channel(value, mask):
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return ((value & mask) >> shift) * 255 // top if top else 0


def read_xwd(data, keep=None):
    """(width, height, rows of (r, g, b)), of the top left corner KEEP (w, h) if given."""
    fields = struct.unpack_from(">25I", data)
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, ncolors = fields[14:17], fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit("only 24- or 32-bit ZPixmap dumps of a TrueColor screen are read")
    order = "little" if byte_order == 0 else "big"
    step = bits_per_pixel // 8
    start = header_size + 12 * ncolors
    if keep:
        width, height = min(keep[0], width), min(keep[1], height)
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        rows.append([tuple(channel(int.from_bytes(line[x:x + step], order), m) for m in masks)
                     for x in range(0, width * step, step)])
    return width, height, rows


def main(argv):
    if len(argv) not in (1, 2):
        sys.exit(__doc__)
    keep = tuple(map(int, argv[1].split("x"))) if len(argv) == 2 else None
    width, height, rows = read_xwd(sys.stdin.buffer.read(), keep)
    canvas = Canvas(width, height, (0, 0, 0))
    canvas.rows = rows
    canvas.png(argv[0])


if __name__ == "__main__":
    main(sys.argv[1:])
