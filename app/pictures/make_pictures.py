#!/usr/bin/env python3
"""Draws Morunami's toolbar strip, program icon and a preview from the text pictures here.

    make_pictures.py OUTDIR           write imgMain.bmp, Morunami.ico and preview.png into OUTDIR
    make_pictures.py --header FILE    write the C++ header of the strip's picture indices to FILE
    make_pictures.py --check          only read and validate the picture files
    make_pictures.py --self-test      show that broken picture folders are refused

Each picture is a text file in this folder: header lines, then a line "pixels" followed by one text
line per pixel row, one palette key per pixel ('.' is transparent). Header lines:

    index N              a toolbar picture, N = 0, 1, ... (its place in the strip); the file is
                         named NN-words.txt with the same number, and the words name the picture
                         in the header (19-reverse-lines.txt: kPictureReverseLines = 19)
    icon N               a program icon picture, N = 32 or 16 (its size)
    colour K #RRGGBB     a key for this file only (overrides palette.txt)

Lines starting with '#' before "pixels" are comments. palette.txt holds the shared keys as
"K #RRGGBB" lines.

How the program loads the outputs (resource names as in the .rc):

    IMGMAIN  BITMAP "imgMain.bmp"   16 per picture x 16, 32 bits BGRA, bottom-up, straight alpha that is only
                                    ever 0 or 255, and transparent pixels are all-zero, so straight
                                    and premultiplied readings agree. Load it with
                                    LoadImageW(inst, L"IMGMAIN", IMAGE_BITMAP, 0, 0,
                                    LR_CREATEDIBSECTION) (no LR_LOADTRANSPARENT / LR_LOADMAP3DCOLORS:
                                    they would rewrite the pixels), then
                                    ImageList_Create(16, 16, ILC_COLOR32, count, 0) and
                                    ImageList_Add(list, bitmap, nullptr); the alpha channel is the
                                    transparency mask (common controls version 6).
    MAINICON ICON   "Morunami.ico"  32 x 32 and 16 x 16, 24 bits with AND masks. The window's small
                                    icon is LoadImageW(inst, L"MAINICON", IMAGE_ICON, 16, 16, 0).

Standard library only, so any python3 can run it at build time.
"""

import os
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PICTURE_SIZE = 16
ICON_SIZES = (32, 16)
TRANSPARENT = '.'
FILE_NAME = re.compile(r'([0-9]+)-([a-z][a-z0-9]*(?:-[a-z0-9]+)*)\.txt')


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
        self.constant = None      # a strip picture's name in the header: kPictureSortAscending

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
        if number < 0:
            raise PictureError(f'{name}: index {number} is below 0')
        constant = constant_name(name, number)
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
    picture = Picture(path, kind, number, [row for _, row in rows], palette)
    if kind == 'index':
        picture.constant = constant
    return picture


def constant_name(name, number):
    """kPictureSortAscending for 06-sort-ascending.txt; the file's number must be its index, so
    that the folder lists the strip in order and the number is written once in a name."""
    match = FILE_NAME.fullmatch(name)
    if not match:
        raise PictureError(f'{name}: a toolbar picture is named NN-words.txt (06-sort-ascending.txt)')
    if int(match.group(1)) != number:
        raise PictureError(f'{name}: the file is numbered {int(match.group(1))} but says index {number}')
    return 'kPicture' + ''.join(word.capitalize() for word in match.group(2).split('-'))


def read_all(folder):
    """The strip pictures in index order and the icons by size; raises on any fault."""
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
    # The strip is as long as its highest index: a gap would be a blank button.
    count = max(strip) + 1 if strip else 0
    problems += [f'no picture for index {i}' for i in range(count) if i not in strip]
    if not strip:
        problems.append('no toolbar picture')
    named = {}
    for picture in strip.values():
        if picture.constant in named:
            problems.append(f'{picture.name}: named {picture.constant} as {named[picture.constant].name} is')
        named[picture.constant] = picture
    problems += [f'no {s}x{s} icon' for s in ICON_SIZES if s not in icons]
    if problems:
        raise PictureError('\n'.join(problems))
    return [strip[i] for i in range(count)], icons


def header_text(strip):
    """The strip's indices and count as C++ constants, for the action rows and the image list."""
    lines = ['#pragma once',
             '// Made by app/pictures/make_pictures.py from the numbered pictures beside it: a new',
             '// picture file is a new constant here, and the count follows. Do not edit.',
             '',
             '// The side of one picture of the toolbar strip (IMGMAIN), in pixels.',
             f'inline constexpr int kPictureSize = {PICTURE_SIZE};',
             '// Each picture\'s place in the strip.']
    lines += [f'inline constexpr int {p.constant} = {p.number};' for p in strip]
    lines += ['// How many pictures the strip holds.',
              f'inline constexpr int kPictureCount = {len(strip)};',
              '']
    return '\n'.join(lines)


def write_header(path, strip):
    text = header_text(strip)
    # Unchanged, it keeps its time: what includes it is not compiled again.
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)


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


def self_test():
    """Each kind of broken strip is refused with a line that names it; a good one gives its header."""
    import shutil
    import tempfile

    def strip_picture(index):
        return f'index {index}\npixels\n' + ('.' * PICTURE_SIZE + '\n') * PICTURE_SIZE

    def folder_with(root, pictures):
        folder = tempfile.mkdtemp(dir=root)
        for name in ('palette.txt', 'icon-16.txt', 'icon-32.txt'):
            shutil.copy(os.path.join(HERE, name), folder)
        for name, index in pictures.items():
            with open(os.path.join(folder, name), 'w', encoding='utf-8') as f:
                f.write(strip_picture(index))
        return folder

    with tempfile.TemporaryDirectory() as root:
        strip, _ = read_all(folder_with(root, {'00-copy.txt': 0, '01-sort-up.txt': 1, '02-x2.txt': 2}))
        text = header_text(strip)
        for line in ('inline constexpr int kPictureCopy = 0;', 'inline constexpr int kPictureSortUp = 1;',
                     'inline constexpr int kPictureX2 = 2;', 'inline constexpr int kPictureCount = 3;'):
            assert line in text.splitlines(), (line, text)
        broken = {
            'no picture for index 1': {'00-copy.txt': 0, '02-find.txt': 2},
            'numbered 5 but says index 4': {'00-copy.txt': 0, '05-find.txt': 4},
            'is named NN-words.txt': {'copy.txt': 0},
            'named kPictureCopy as': {'00-copy.txt': 0, '01-copy.txt': 1},
            'index 0 is already drawn': {'00-copy.txt': 0, '00-find.txt': 0},
            'no toolbar picture': {},
        }
        for expected, pictures in broken.items():
            try:
                read_all(folder_with(root, pictures))
            except PictureError as e:
                assert expected in str(e), (expected, str(e))
            else:
                raise AssertionError(f'not refused: {pictures} ({expected})')
    print('make_pictures: self-test passed: broken strips are refused, a good one gives its header')


def main(argv):
    if argv[1:] == ['--self-test']:
        self_test()
        return 0
    header = len(argv) == 3 and argv[1] == '--header'
    if not header and (len(argv) != 2 or argv[1] in ('-h', '--help')):
        print(__doc__.split('\n\n')[0].strip() + '\n\n' + __doc__.split('\n\n')[1], file=sys.stderr)
        return 2
    try:
        strip, icons = read_all(HERE)
    except (PictureError, OSError) as e:
        print(f'make_pictures: {e}', file=sys.stderr)
        return 1
    if header:
        write_header(argv[2], strip)
        return 0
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
