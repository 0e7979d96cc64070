#!/usr/bin/env python3
"""Draws Morunami's toolbar strip, program icon and a preview from the text pictures here.

    make_pictures.py OUTDIR     write imgMain.bmp, Morunami.ico and preview.png into OUTDIR
    make_pictures.py --check    only read and validate the picture files

Each picture is a text file in this folder: header lines, then a line "pixels" followed by one text
line per pixel row, one palette key per pixel ('.' is transparent). Header lines:

    index N              a toolbar picture, N = 0..18 (its place in the strip)
    icon N               a program icon picture, N = 32 or 16 (its size)
    colour K #RRGGBB     a key for this file only (overrides palette.txt)

Lines starting with '#' before "pixels" are comments. palette.txt holds the shared keys as
"K #RRGGBB" lines.

How the program loads the outputs (resource names as in the .rc):

    IMGMAIN  BITMAP "imgMain.bmp"   304 x 16, 32 bits BGRA, bottom-up, straight alpha that is only
                                    ever 0 or 255, and transparent pixels are all-zero, so straight
                                    and premultiplied readings agree. Load it with
                                    LoadImageW(inst, L"IMGMAIN", IMAGE_BITMAP, 0, 0,
                                    LR_CREATEDIBSECTION) (no LR_LOADTRANSPARENT / LR_LOADMAP3DCOLORS:
                                    they would rewrite the pixels), then
                                    ImageList_Create(16, 16, ILC_COLOR32, 19, 0) and
                                    ImageList_Add(list, bitmap, nullptr); the alpha channel is the
                                    transparency mask (common controls version 6).
    MAINICON ICON   "Morunami.ico"  32 x 32 and 16 x 16, 24 bits with AND masks. The window's small
                                    icon is LoadImageW(inst, L"MAINICON", IMAGE_ICON, 16, 16, 0).

Standard library only, so any python3 can run it at build time.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURE_COUNT = 19
PICTURE_SIZE = 16
ICON_SIZES = (32, 16)
TRANSPARENT = '.'


class PictureError(Exception):
    pass


def parse_colour(text, where):
    if len(text) != 7 or text[0] != '#':
        raise PictureError(f'{where}: colour must read #RRGGBB, not {text!r}')
    try:
        return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))
    except ValueError:
        raise PictureError(f'{where}: colour must read #RRGGBB, not {text!r}') from None


def read_palette(path):
    palette = {}
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            where = f'{os.path.basename(path)}:{number}'
            parts = line.split()
            if len(parts) < 2 or len(parts[0]) != 1:
                raise PictureError(f'{where}: expected "K #RRGGBB"')
            key = parts[0]
            if key == TRANSPARENT:
                raise PictureError(f'{where}: {TRANSPARENT!r} is reserved for transparency')
            if key in palette:
                raise PictureError(f'{where}: key {key!r} declared twice')
            palette[key] = parse_colour(parts[1], where)
    return palette


class Picture:
    def __init__(self, path, kind, number, rows, palette):
        self.path = path
        self.kind = kind          # 'index' or 'icon'
        self.number = number
        self.rows = rows
        self.palette = palette

    @property
    def name(self):
        return os.path.basename(self.path)

    def pixel(self, x, y):
        """(r, g, b, a) with a in {0, 255}; transparent pixels are all-zero."""
        key = self.rows[y][x]
        if key == TRANSPARENT:
            return (0, 0, 0, 0)
        return self.palette[key] + (255,)


def read_picture(path, shared):
    name = os.path.basename(path)
    palette = dict(shared)
    kind = number = None
    rows = None
    with open(path, encoding='utf-8') as f:
        lines = f.read().splitlines()
    for number_in_file, raw in enumerate(lines, 1):
        where = f'{name}:{number_in_file}'
        if rows is not None:
            line = raw.rstrip()
            if line:
                rows.append((where, line))
            continue
        line = raw.strip()
        if not line or line.startswith('#'):
            continue
        parts = line.split()
        if parts[0] == 'pixels' and len(parts) == 1:
            rows = []
        elif parts[0] in ('index', 'icon') and len(parts) == 2:
            if kind is not None:
                raise PictureError(f'{where}: a picture has one "index" or "icon" line')
            kind = parts[0]
            try:
                number = int(parts[1])
            except ValueError:
                raise PictureError(f'{where}: {parts[0]} needs a number') from None
        elif parts[0] == 'colour' and len(parts) == 3 and len(parts[1]) == 1:
            if parts[1] == TRANSPARENT:
                raise PictureError(f'{where}: {TRANSPARENT!r} is reserved for transparency')
            palette[parts[1]] = parse_colour(parts[2], where)
        else:
            raise PictureError(f'{where}: unknown line {line!r}')
    if kind is None:
        raise PictureError(f'{name}: no "index N" or "icon N" line')
    if rows is None:
        raise PictureError(f'{name}: no "pixels" line')
    if kind == 'index':
        if not 0 <= number < PICTURE_COUNT:
            raise PictureError(f'{name}: index {number} is outside 0..{PICTURE_COUNT - 1}')
        size = PICTURE_SIZE
    else:
        if number not in ICON_SIZES:
            raise PictureError(f'{name}: icon size must be one of {ICON_SIZES}, not {number}')
        size = number
    if len(rows) != size:
        raise PictureError(f'{name}: {len(rows)} pixel rows, expected {size}')
    for where, row in rows:
        if len(row) != size:
            raise PictureError(f'{where}: row is {len(row)} pixels wide, expected {size}')
        for key in row:
            if key != TRANSPARENT and key not in palette:
                raise PictureError(f'{where}: key {key!r} is not in the palette')
    return Picture(path, kind, number, [row for _, row in rows], palette)


def read_all(folder):
    """The 19 strip pictures in index order and the icons by size; raises on any fault."""
    shared = read_palette(os.path.join(folder, 'palette.txt'))
    strip = {}
    icons = {}
    problems = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.txt') or name == 'palette.txt':
            continue
        try:
            picture = read_picture(os.path.join(folder, name), shared)
        except PictureError as e:
            problems.append(str(e))
            continue
        table = strip if picture.kind == 'index' else icons
        if picture.number in table:
            problems.append(f'{name}: {picture.kind} {picture.number} is already drawn '
                            f'by {table[picture.number].name}')
        else:
            table[picture.number] = picture
    problems += [f'no picture for index {i}' for i in range(PICTURE_COUNT) if i not in strip]
    problems += [f'no {s}x{s} icon' for s in ICON_SIZES if s not in icons]
    if problems:
        raise PictureError('\n'.join(problems))
    return [strip[i] for i in range(PICTURE_COUNT)], icons


def strip_pixels(strip):
    """Rows top to bottom of (r, g, b, a) for the whole strip."""
    return [[p.pixel(x, y) for p in strip for x in range(PICTURE_SIZE)]
            for y in range(PICTURE_SIZE)]


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up DIB
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


def icon_image(picture):
    """One ICO image: BITMAPINFOHEADER, 24-bit colour rows, 1-bit AND mask rows (both bottom-up)."""
    size = picture.number
    colour = bytearray()
    mask = bytearray()
    mask_stride = (size + 31) // 32 * 4
    for y in reversed(range(size)):
        row = bytearray()
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = picture.pixel(x, y)
            row += bytes((b, g, r))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        row += bytes(-len(row) % 4)
        colour += row
        mask += bits
    info = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 24, 0, len(colour) + len(mask),
                       0, 0, 0, 0)
    return info + colour + mask


def write_ico(path, icons):
    images = [icon_image(icons[s]) for s in ICON_SIZES]
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, image in zip(ICON_SIZES, images):
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 24, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    with open(path, 'wb') as f:
        f.write(out)


# Preview ----------------------------------------------------------------------------------------

LIGHT_GREY = (0xD4, 0xD0, 0xC8)   # classic button face: the hardest background for the outlines
WHITE = (0xFF, 0xFF, 0xFF)
LABEL = (0x55, 0x55, 0x55)
DIGITS = {  # 3 x 5 digits for the index labels
    '0': ('###', '#.#', '#.#', '#.#', '###'), '1': ('.#.', '##.', '.#.', '.#.', '###'),
    '2': ('###', '..#', '###', '#..', '###'), '3': ('###', '..#', '.##', '..#', '###'),
    '4': ('#.#', '#.#', '###', '..#', '..#'), '5': ('###', '#..', '###', '..#', '###'),
    '6': ('###', '#..', '###', '#.#', '###'), '7': ('###', '..#', '.#.', '.#.', '.#.'),
    '8': ('###', '#.#', '###', '#.#', '###'), '9': ('###', '#.#', '###', '..#', '###'),
}


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.rows = [[colour] * width for _ in range(height)]

    def fill(self, x0, y0, w, h, colour):
        for y in range(max(0, y0), min(self.height, y0 + h)):
            row = self.rows[y]
            for x in range(max(0, x0), min(self.width, x0 + w)):
                row[x] = colour

    def picture(self, picture, x0, y0, scale):
        size = len(picture.rows)
        for y in range(size):
            for x in range(size):
                r, g, b, a = picture.pixel(x, y)
                if a:
                    self.fill(x0 + x * scale, y0 + y * scale, scale, scale, (r, g, b))

    def number(self, value, x0, y0, scale):
        for ch in str(value):
            for y, line in enumerate(DIGITS[ch]):
                for x, bit in enumerate(line):
                    if bit == '#':
                        self.fill(x0 + x * scale, y0 + y * scale, scale, scale, LABEL)
            x0 += 4 * scale

    def png(self, path):
        raw = bytearray()
        for row in self.rows:
            raw.append(0)
            for pixel in row:
                raw += bytes(pixel)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))
        data = (b'\x89PNG\r\n\x1a\n'
                + chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
                + chunk(b'IEND', b''))
        with open(path, 'wb') as f:
            f.write(data)


def write_preview(path, strip, icons, per_row=10, scale=8):
    """Each background gets: the strip enlarged in rows with index labels, the strip at 1x and 2x
    as on a toolbar, and both icons enlarged and at 1x."""
    pad = 16
    cell = PICTURE_SIZE * scale + pad
    grid_rows = (len(strip) + per_row - 1) // per_row
    label_h = 5 * 2 + 6
    grid_h = grid_rows * (cell + label_h)
    small_h = PICTURE_SIZE * 2 + pad + PICTURE_SIZE + pad
    icon_h = 32 * scale + pad
    panel_h = pad + grid_h + small_h + icon_h
    width = pad + per_row * cell
    canvas = Canvas(width, 2 * panel_h, WHITE)
    for panel, background in enumerate((LIGHT_GREY, WHITE)):
        top = panel * panel_h
        canvas.fill(0, top, width, panel_h, background)
        y = top + pad
        for i, picture in enumerate(strip):
            gx = pad + (i % per_row) * cell
            gy = y + (i // per_row) * (cell + label_h)
            canvas.number(i, gx, gy, 2)
            canvas.picture(picture, gx, gy + label_h, scale)
        y += grid_h
        for i, picture in enumerate(strip):      # 2x, then 1x: how they read on a toolbar
            canvas.picture(picture, pad + i * (PICTURE_SIZE * 2 + 4), y, 2)
            canvas.picture(picture, pad + i * (PICTURE_SIZE + 4), y + PICTURE_SIZE * 2 + pad, 1)
        y += small_h
        x = pad
        for size in ICON_SIZES:
            canvas.picture(icons[size], x, y, scale)
            x += size * scale + pad
        for size in ICON_SIZES:
            canvas.picture(icons[size], x, y, 1)
            x += size + pad
        for size in ICON_SIZES:
            canvas.picture(icons[size], x, y, 2)
            x += size * 2 + pad
    canvas.png(path)


def main(argv):
    if len(argv) != 2 or argv[1] in ('-h', '--help'):
        print(__doc__.split('\n\n')[0].strip() + '\n\n' + __doc__.split('\n\n')[1], file=sys.stderr)
        return 2
    try:
        strip, icons = read_all(HERE)
    except (PictureError, OSError) as e:
        print(f'make_pictures: {e}', file=sys.stderr)
        return 1
    if argv[1] == '--check':
        print(f'make_pictures: {len(strip)} toolbar pictures and {len(icons)} icon pictures are fine')
        return 0
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, 'imgMain.bmp'), strip_pixels(strip))
    write_ico(os.path.join(out, 'Morunami.ico'), icons)
    write_preview(os.path.join(out, 'preview.png'), strip, icons)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
