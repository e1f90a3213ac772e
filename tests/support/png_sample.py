#!/usr/bin/env python3
"""Decodes a PNG with python3-pil and prints the colour at the middle of
text cells, as hex, one per line.

usage: png_sample.py PICTURE.png CELL_WIDTH CELL_HEIGHT ROW,COL [ROW,COL ...]
The first line printed is the picture's size, "WIDTHxHEIGHT".
"""
import sys

from PIL import Image

# A palette picture is read as it is, its colours looked up one sample at a
# time: a tall one converted whole to RGB would take three times its pixels.
Image.MAX_IMAGE_PIXELS = None   # the tests' own pictures, tall by design
image = Image.open(sys.argv[1])
if image.mode not in ("P", "RGB"):
    image = image.convert("RGB")
palette = image.getpalette() if image.mode == "P" else None
width, height = int(sys.argv[2]), int(sys.argv[3])
print("%dx%d" % image.size)
for cell in sys.argv[4:]:
    row, col = (int(v) for v in cell.split(","))
    pixel = image.getpixel((col * width + width // 2, row * height + height // 2))
    r, g, b = palette[3 * pixel:3 * pixel + 3] if palette else pixel
    print("%02X%02X%02X" % (r, g, b))
