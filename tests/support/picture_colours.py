#!/usr/bin/env python3
"""Counts, in a screenshot of a map's picture, the pixels of each marker
kind's colour inside the picture (the area of its background, #fafafa).
Prints one line "KIND COUNT" a colour given, and "picture W H" and
"inked N" (pixels in the picture that are not its background).
  picture_colours.py SHOT.png KIND=#rrggbb...
The standard library alone: zlib and the PNG filters by hand."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, chunks = 8, {}
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            chunks["size"] = (width, height, depth, colour)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = chunks["size"]
    assert depth == 8 and colour in (2, 6), "an 8-bit RGB or RGBA PNG"
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def main():
    width, height, bpp, rows = read_png(sys.argv[1])
    pixel = lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])
    background = (0xFA, 0xFA, 0xFA)
    # The picture's rows and columns are mostly its background; a stray
    # pixel of that grey at a letter's edge elsewhere makes no picture.
    rows_in = [y for y in range(height)
               if sum(1 for x in range(0, width, 2) if pixel(x, y) == background) > width // 6]
    if not rows_in:
        print("picture 0 0")
        return
    y0, y1 = min(rows_in), max(rows_in)
    step = max(1, (y1 - y0) // 200)
    cols_in = [x for x in range(width)
               if sum(1 for y in range(y0, y1 + 1, step) if pixel(x, y) == background) > (y1 - y0) // (3 * step)]
    x0, x1 = min(cols_in), max(cols_in)
    print("picture", x1 - x0 + 1, y1 - y0 + 1)
    wanted = {}
    for arg in sys.argv[2:]:
        kind, colour = arg.split("=")
        wanted[kind] = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
    counts = dict.fromkeys(wanted, 0)
    inked = 0
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            p = pixel(x, y)
            if p != background:
                inked += 1
            for kind, colour in wanted.items():
                if all(abs(p[i] - colour[i]) <= 8 for i in range(3)):
                    counts[kind] += 1
    print("inked", inked)
    for kind, count in counts.items():
        print(kind, count)


main()
