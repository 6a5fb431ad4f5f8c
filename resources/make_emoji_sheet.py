#!/usr/bin/python3
"""Draws the emoji window's sheet "JPG_1": a 740 x 404 baseline JPEG with
91 simple faces in 13 columns and 7 rows of 56 x 56 pixels from (10, 10),
each face in a hue of its own with one of four mouths, so that every cell
can be told from its neighbours. The encoder is a plain baseline one
(4:4:4 YCbCr, the usual quantisation tables at quality 80, one set of the
usual Huffman tables for all three components).

usage: make_emoji_sheet.py out.jpg
"""
import colorsys
import math
import struct
import sys

WIDTH, HEIGHT = 740, 404
COLUMNS, ROWS, CELL, ORIGIN = 13, 7, 56, 10
BACKGROUND = (250, 250, 246)


def face_colour(n):
    r, g, b = colorsys.hsv_to_rgb((n - 1) / 100.0, 0.65, 0.95)
    return (round(r * 255), round(g * 255), round(b * 255))


def mouth(kind, dx, dy):
    """True where the mouth of kind 0-3 covers the point (dx, dy) from the face's centre."""
    if kind == 0:  # smile
        return 4 <= dy <= 12 and abs(math.hypot(dx, dy + 2) - 12) <= 1.6
    if kind == 1:  # frown
        return 6 <= dy <= 12 and abs(math.hypot(dx, dy - 20) - 11) <= 1.6 and dy < 20
    if kind == 2:  # open mouth
        return abs(math.hypot(dx, dy - 9) - 4) <= 1.5
    return abs(dx) <= 8 and 8 <= dy <= 10  # straight


def draw():
    rows = [[BACKGROUND] * WIDTH for _ in range(HEIGHT)]
    for n in range(1, COLUMNS * ROWS + 1):
        left = ORIGIN + CELL * ((n - 1) % COLUMNS)
        top = ORIGIN + CELL * ((n - 1) // COLUMNS)
        cx, cy = left + CELL / 2, top + CELL / 2
        colour = face_colour(n)
        for y in range(top, top + CELL):
            for x in range(left, left + CELL):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                distance = math.hypot(dx, dy)
                if distance > 23:
                    continue
                if distance > 21 or math.hypot(abs(dx) - 8, dy + 7) <= 3.2 or mouth((n - 1) % 4, dx, dy):
                    rows[y][x] = (60, 40, 30)
                else:
                    rows[y][x] = colour
    return rows


ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7,
          14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46,
          53, 60, 61, 54, 47, 55, 62, 63]

LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22,
          29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103,
          121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99,
            99, 99, 99, 99, 99] + [99] * 32

DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALUES = list(range(12))
AC_BITS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
AC_VALUES = [
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14,
    0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09,
    0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A,
    0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65,
    0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
    0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9,
    0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA,
    0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA,
    0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA]


def scaled_table(table, quality=80):
    scale = 200 - 2 * quality
    return [min(255, max(1, (q * scale + 50) // 100)) for q in table]


def huffman_codes(bits, values):
    """Symbol -> (code, length) of a canonical table."""
    assert sum(bits) == len(values) == len(set(values))
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def write(self, value, length):
        self.acc = (self.acc << length) | (value & ((1 << length) - 1))
        self.count += length
        while self.count >= 8:
            self.count -= 8
            byte = (self.acc >> self.count) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.count) - 1

    def flush(self):
        if self.count:
            self.write((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


COS = [[(math.sqrt(0.5) if u == 0 else 1.0) * math.cos((2 * x + 1) * u * math.pi / 16) / 2 for x in range(8)]
       for u in range(8)]


def dct(block):
    """The 8 x 8 forward DCT of 64 level-shifted samples (row-major)."""
    rows = [[sum(c[x] * block[y * 8 + x] for x in range(8)) for c in COS] for y in range(8)]
    return [sum(COS[v][y] * rows[y][u] for y in range(8)) for v in range(8) for u in range(8)]


def magnitude(value):
    size = abs(value).bit_length()
    return size, value if value >= 0 else value + (1 << size) - 1


def encode_block(writer, samples, table, previous_dc, dc_codes, ac_codes):
    if all(s == samples[0] for s in samples):  # flat: only the DC term
        coefficients = [samples[0] * 8] + [0] * 63
    else:
        coefficients = dct(samples)
    quantised = [int(round(coefficients[ZIGZAG[i]] / table[i])) for i in range(64)]
    size, bits = magnitude(quantised[0] - previous_dc)
    writer.write(*dc_codes[size])
    writer.write(bits, size)
    run = 0
    for value in quantised[1:]:
        if value == 0:
            run += 1
            continue
        while run > 15:
            writer.write(*ac_codes[0xF0])
            run -= 16
        size, bits = magnitude(value)
        writer.write(*ac_codes[(run << 4) | size])
        writer.write(bits, size)
        run = 0
    if run:
        writer.write(*ac_codes[0x00])
    return quantised[0]


def segment(marker, body):
    return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body


def encode_jpeg(rows):
    height, width = len(rows), len(rows[0])
    tables = [scaled_table(LUMA_Q), scaled_table(CHROMA_Q)]
    planes = [[], [], []]
    for row in rows:
        for plane in planes:
            plane.append([])
        for r, g, b in row:
            planes[0][-1].append(round(0.299 * r + 0.587 * g + 0.114 * b) - 128)
            planes[1][-1].append(round(-0.168736 * r - 0.331264 * g + 0.5 * b))
            planes[2][-1].append(round(0.5 * r - 0.418688 * g - 0.081312 * b))
    dc_codes, ac_codes = huffman_codes(DC_BITS, DC_VALUES), huffman_codes(AC_BITS, AC_VALUES)
    writer = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c, plane in enumerate(planes):
                samples = [plane[min(by + y, height - 1)][min(bx + x, width - 1)] for y in range(8) for x in range(8)]
                previous[c] = encode_block(writer, samples, tables[min(c, 1)], previous[c], dc_codes, ac_codes)
    data = b"\xff\xd8" + segment(0xE0, b"JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    for index, table in enumerate(tables):
        data += segment(0xDB, bytes([index]) + bytes(table))
    data += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    data += segment(0xC4, bytes([0x00] + DC_BITS + DC_VALUES) + bytes([0x10] + AC_BITS + AC_VALUES))
    data += segment(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    return data + writer.flush() + b"\xff\xd9"


def main(out):
    with open(out, "wb") as f:
        f.write(encode_jpeg(draw()))


if __name__ == "__main__":
    main(sys.argv[1])
