#!/usr/bin/python3
"""Draws calcboard's application icon (a calculator: body, display, keys) at
16, 32 and 48 pixels and writes it as a Windows .ico of 32-bit images.

usage: make_appicon.py out.ico
"""
import struct
import sys

BODY = (0x2B, 0x57, 0x9A)      # RGB
EDGE = (0x1B, 0x3A, 0x6B)
SCREEN = (0xE8, 0xF4, 0xE4)
DIGITS = (0x30, 0x30, 0x30)
KEY = (0xF2, 0xF2, 0xF2)
EQUALS = (0xF0, 0x8A, 0x24)


def draw(size):
    """Returns rows (top first) of (r, g, b, a) pixels."""
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    s = size / 48.0

    def fill(x0, y0, x1, y1, color, radius=0.0):
        for y in range(size):
            for x in range(size):
                cx, cy = x + 0.5, y + 0.5
                if not (x0 * s <= cx < x1 * s and y0 * s <= cy < y1 * s):
                    continue
                r = radius * s
                if r > 0:
                    # Rounded corners: outside the corner circle stays as it was.
                    dx = max(x0 * s + r - cx, 0, cx - (x1 * s - r))
                    dy = max(y0 * s + r - cy, 0, cy - (y1 * s - r))
                    if dx * dx + dy * dy > r * r:
                        continue
                px[y][x] = color + (255,)

    fill(6, 2, 42, 46, EDGE, 6)
    fill(8, 4, 40, 44, BODY, 5)
    fill(11, 7, 37, 17, SCREEN, 2)
    if size >= 32:
        fill(27, 10, 29, 14, DIGITS)
        fill(31, 10, 33, 14, DIGITS)
    for row in range(3):
        for col in range(3):
            x, y = 11 + col * 7, 20 + row * 7.5
            fill(x, y, x + 5, y + 5.5, KEY, 1)
    fill(32, 20, 37, 41, EQUALS, 1)
    return px


def dib(size, draw_rows=None):
    rows = (draw_rows or draw)(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)  # all opaque: the alpha channel decides
    return header + pixels + mask


def write_ico(out, draw_rows=None):
    """Writes the 16, 32 and 48 pixel images of `draw_rows` (size -> rows of
    (r, g, b, a), top first; calcboard's icon by default) as one .ico."""
    sizes = (16, 32, 48)
    images = [dib(n, draw_rows) for n in sizes]
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, image in zip(sizes, images):
        data += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(out, "wb") as f:
        f.write(data + b"".join(images))


def main(out):
    write_ico(out)


if __name__ == "__main__":
    main(sys.argv[1])
