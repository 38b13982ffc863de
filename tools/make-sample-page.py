#!/usr/bin/env python3
"""Draws samples/page.png, the demo's printed page: an A4 page at 100 dpi
(827 x 1169) with a title, lines of text-like strokes and a picture block,
as an 8-bit palette PNG. Run once; the page is committed."""
import math
import random
import struct
import sys
import zlib

WIDTH, HEIGHT = 827, 1169
WHITE, BLACK, GREY, BLUE = 0, 1, 2, 3
palette = [(255, 255, 255), (20, 20, 20), (150, 150, 150), (40, 90, 170)]
# The picture block's sky and hills: 48 blues, then 48 greens.
SKY, HILL = len(palette), len(palette) + 48
palette += [(90 + i * 3, 150 + i * 2, 230) for i in range(48)]
palette += [(40 + i, 120 + i * 2, 50 + i) for i in range(48)]
SUN = len(palette)
palette.append((250, 200, 40))

pixels = bytearray([WHITE]) * (WIDTH * HEIGHT)


def box(x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        pixels[y * WIDTH + x0:y * WIDTH + x1] = bytes([colour]) * (x1 - x0)


def text_lines(x0, x1, y0, lines, height, gap, colour, rng):
    for line in range(lines):
        y = y0 + line * (height + gap)
        x = x0
        end = x1 if line % 6 != 5 else x0 + (x1 - x0) * 2 // 3  # paragraph ends short
        while True:
            word = rng.randint(12, 60)
            if x + word > end:
                break
            box(x, y, x + word, y + height, colour)
            x += word + rng.randint(6, 9)


rng = random.Random(7)
box(70, 70, 757, 76, BLUE)                          # rule above the title
text_lines(70, 560, 100, 1, 26, 0, BLACK, rng)      # title
text_lines(70, 420, 140, 1, 10, 0, GREY, rng)       # subtitle
text_lines(70, 757, 190, 10, 8, 9, BLACK, rng)
# The picture block: sky, sun and hills, framed.
px0, py0, px1, py1 = 70, 380, 500, 680
for y in range(py0, py1):
    for x in range(px0, px1):
        hill = py0 + 200 + int(40 * math.sin((x - px0) / 45.0))
        if (x - 420) ** 2 + (y - 450) ** 2 < 35 ** 2:
            colour = SUN
        elif y < hill:
            colour = SKY + min(47, (y - py0) * 48 // 220)
        else:
            colour = HILL + min(47, (y - hill) * 48 // 100)
        pixels[y * WIDTH + x] = colour
box(px0, py0, px1, py0 + 3, BLACK)
box(px0, py1 - 3, px1, py1, BLACK)
box(px0, py0, px0 + 3, py1, BLACK)
box(px1 - 3, py0, px1, py1, BLACK)
text_lines(530, 757, 390, 16, 8, 9, BLACK, rng)     # text beside the picture
text_lines(70, 500, 700, 1, 8, 0, GREY, rng)        # caption
text_lines(70, 757, 740, 20, 8, 9, BLACK, rng)
text_lines(70, 300, 1100, 1, 8, 0, GREY, rng)       # footer


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


raw = b"".join(b"\x00" + bytes(pixels[y * WIDTH:(y + 1) * WIDTH]) for y in range(HEIGHT))
png = (b"\x89PNG\r\n\x1a\n"
       + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 3, 0, 0, 0))
       + chunk(b"PLTE", b"".join(bytes(c) for c in palette))
       + chunk(b"pHYs", struct.pack(">IIB", 3937, 3937, 1))  # 100 dpi
       + chunk(b"IDAT", zlib.compress(raw, 9))
       + chunk(b"IEND", b""))
with open(sys.argv[1] if len(sys.argv) > 1 else "samples/page.png", "wb") as out:
    out.write(png)
