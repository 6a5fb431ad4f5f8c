#!/usr/bin/python3
"""Builds Careline's resources from simple geometry: the icon font
"servicefont" (a glyph at every code point the chat window draws), the
window and tray icons (a speech bubble; the second one in the blink colour)
the five tab pictures (16 x 16 PNGs) and the call sound of a new message
(a two-note chime, 16-bit mono PCM).

usage: make_careline_resources.py out_folder
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_appicon import write_ico  # noqa: E402
from make_iconfont import Glyph, build_font  # noqa: E402


def bubble():
    g = Glyph().frame(100, 260, 900, 820, 70)
    return g.poly([(250, 260), (420, 260), (220, 100)])


def heart():
    g = Glyph().circle(340, 600, 190).circle(660, 600, 190)
    return g.poly([(160, 540), (840, 540), (500, 130)])


def diamond():
    return Glyph().poly([(500, 880), (860, 500), (500, 120), (140, 500)])


def crown():
    return Glyph().poly([(120, 200), (120, 760), (320, 480), (500, 800), (680, 480), (880, 760), (880, 200)])


def shield():
    return Glyph().poly([(500, 880), (840, 760), (800, 360), (500, 100), (200, 360), (160, 760)])


def person():
    return Glyph().circle(500, 660, 180).rect(200, 120, 800, 420)


def people():
    g = Glyph().circle(340, 640, 140).rect(120, 140, 560, 440)
    return g.circle(680, 640, 140).rect(600, 140, 900, 440)


def face():
    g = Glyph().ring(500, 500, 400, 70).circle(360, 580, 55).circle(640, 580, 55)
    return g.arc(500, 480, 230, 60, 200, 340)


def screen_shot():
    g = Glyph().frame(100, 200, 900, 800, 70)
    return g.rect(380, 420, 620, 580)


def folder_file():
    return Glyph().frame(160, 100, 840, 900, 70).rect(300, 600, 700, 660).rect(300, 440, 700, 500)


def trash():
    return Glyph().frame(220, 100, 780, 700, 70).rect(140, 760, 860, 830).rect(400, 830, 600, 900)


def gear():
    g = Glyph().ring(500, 500, 280, 110)
    for x0, y0, x1, y1 in ((440, 780, 560, 900), (440, 100, 560, 220), (100, 440, 220, 560), (780, 440, 900, 560)):
        g.rect(x0, y0, x1, y1)
    return g


def send():
    return Glyph().poly([(100, 560), (900, 880), (620, 120), (500, 440)])


def moon():
    return Glyph().arc(500, 500, 380, 160, 60, 300)


def bar(n):
    def make():
        g = Glyph()
        for i in range(n):
            g.rect(140 + i * 180, 150, 260 + i * 180, 250 + i * 150)
        return g
    return make


GLYPHS = {
    0xE888: bubble, 0xE61A: person, 0xE641: people, 0xE600: people, 0xE67C: people, 0xE604: people,
    0xE642: people, 0xE601: people,
    0xE620: heart, 0xE61E: heart, 0xE622: heart, 0xE623: heart, 0xE621: heart, 0xE624: heart,
    0xE628: diamond, 0xE627: diamond, 0xE62A: diamond, 0xE62C: diamond, 0xE626: diamond, 0xE62B: diamond,
    0xE630: crown, 0xE62D: crown, 0xE631: crown, 0xE632: crown, 0xE62E: crown, 0xE633: crown,
    0xE62F: shield, 0xE6D0: person, 0xE6A1: person, 0xE70F: moon,
    0xE634: face, 0xE636: screen_shot, 0xEC17: folder_file, 0xE606: trash, 0xE618: gear, 0xE615: send,
}


def make_font(out):
    build_font(out, "servicefont", "Careline servicefont 1.0",
               {code: ("u%04X" % code, make) for code, make in GLYPHS.items()})


def draw_bubble(size, body, edge):
    """Rows (top first) of (r, g, b, a): a rounded speech bubble with three dots."""
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    s = size / 48.0
    for y in range(size):
        for x in range(size):
            cx, cy = (x + 0.5) / s, (y + 0.5) / s
            inside = ((cx - 24) / 21) ** 2 + ((cy - 21) / 16) ** 2 <= 1
            tail = 10 <= cx <= 20 and 32 <= cy <= 44 and cx - 10 >= (cy - 32) * 0.8
            if inside or tail:
                rim = ((cx - 24) / 19) ** 2 + ((cy - 21) / 14) ** 2 > 1 and not tail
                px[y][x] = (edge if rim else body) + (255,)
            for dx in (15, 24, 33):
                if (cx - dx) ** 2 + (cy - 21) ** 2 <= 9:
                    px[y][x] = (255, 255, 255, 255)
    return px


def ico(out, body, edge):
    write_ico(out, lambda size: draw_bubble(size, body, edge))


def png(out, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(data)


def tab_picture(shape, color):
    rows = [[(0, 0, 0, 0)] * 16 for _ in range(16)]
    for y in range(16):
        for x in range(16):
            if shape(x + 0.5, y + 0.5):
                rows[y][x] = color + (255,)
    return rows


TAB_PICTURES = {
    "liaotian.png": (lambda x, y: ((x - 8) / 7) ** 2 + ((y - 7) / 5) ** 2 <= 1 or (3 <= x <= 6 and 11 <= y <= 15),
                     (0x1E, 0x88, 0xE5)),
    "gongao.png": (lambda x, y: (2 <= x <= 14 and 2 <= y <= 14) and not (4 <= x <= 12 and 4 <= y <= 12
                                                                        and int(y) % 3 != 0),
                   (0xF5, 0x7C, 0x00)),
    "wenti.png": (lambda x, y: 25 <= (x - 8) ** 2 + (y - 8) ** 2 <= 49 or (7 <= x <= 9 and 5 <= y <= 10),
                  (0x8E, 0x24, 0xAA)),
    "xiazai.png": (lambda x, y: (6 <= x <= 10 and 1 <= y <= 8) or (abs(x - 8) <= 13 - y and 8 <= y <= 13)
                   or (1 <= x <= 15 and 14 <= y <= 15), (0x43, 0xA0, 0x47)),
    "yuanchen.png": (lambda x, y: (1 <= x <= 15 and 2 <= y <= 11 and not (3 <= x <= 13 and 4 <= y <= 9))
                     or (6 <= x <= 10 and 12 <= y <= 14), (0x54, 0x6E, 0x7A)),
}


def call_sound(out, rate=22050):
    """A falling two-note chime, each note fading out, as a WAV file."""
    samples = []
    for freq, length in ((1318.5, 0.16), (987.8, 0.34)):
        count = int(rate * length)
        for i in range(count):
            fade = (1 - i / count) ** 2
            samples.append(int(14000 * fade * math.sin(2 * math.pi * freq * i / rate)))
    data = b"".join(struct.pack("<h", v) for v in samples)
    head = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, rate, rate * 2, 2,
                       16, b"data", len(data))
    with open(out, "wb") as f:
        f.write(head + data)


def main(out):
    os.makedirs(out, exist_ok=True)
    make_font(os.path.join(out, "servicefont.ttf"))
    ico(os.path.join(out, "icon_kf.ico"), (0x1E, 0x88, 0xE5), (0x15, 0x65, 0xC0))
    ico(os.path.join(out, "icon_kf2.ico"), (0xF5, 0x7C, 0x00), (0xE6, 0x51, 0x00))
    for name, (shape, color) in TAB_PICTURES.items():
        png(os.path.join(out, name), tab_picture(shape, color))
    call_sound(os.path.join(out, "call.wav"))


if __name__ == "__main__":
    main(sys.argv[1])
