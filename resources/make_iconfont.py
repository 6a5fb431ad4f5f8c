#!/usr/bin/python3
"""Builds calcboard's icon font: TrueType family "iconfont", 20 glyphs in the
Private Use Area, drawn here from simple geometry (1000 units per em).

usage: make_iconfont.py out.ttf
"""
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

EM = 1000


class Glyph:
    """Collects closed contours; outer contours clockwise, holes anticlockwise
    (TrueType's non-zero fill)."""

    def __init__(self):
        self.contours = []

    def poly(self, points, hole=False):
        pts = [(round(x), round(y)) for x, y in points]
        area = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]))
        clockwise = area < 0
        if clockwise == hole:
            pts.reverse()
        self.contours.append(pts)
        return self

    def rect(self, x0, y0, x1, y1, hole=False):
        return self.poly([(x0, y0), (x0, y1), (x1, y1), (x1, y0)], hole)

    def frame(self, x0, y0, x1, y1, w):
        self.rect(x0, y0, x1, y1)
        return self.rect(x0 + w, y0 + w, x1 - w, y1 - w, hole=True)

    def circle(self, cx, cy, r, hole=False, n=32):
        return self.poly([(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n))
                          for i in range(n)], hole)

    def ring(self, cx, cy, r, w):
        self.circle(cx, cy, r)
        return self.circle(cx, cy, r - w, hole=True)

    def line(self, x0, y0, x1, y1, w):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        nx, ny = -dy / length * w / 2, dx / length * w / 2
        return self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)])

    def arc(self, cx, cy, r, w, a0, a1, n=20):
        outer = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                  cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        inner = [(cx + (r - w) * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                  cy + (r - w) * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n, -1, -1)]
        return self.poly(outer + inner)

    def draw(self, pen):
        for contour in self.contours:
            pen.moveTo(contour[0])
            for p in contour[1:]:
                pen.lineTo(p)
            pen.closePath()


def palette():
    g = Glyph().ring(500, 420, 360, 70)
    for cx, cy in ((330, 520), (500, 600), (670, 520)):
        g.circle(cx, cy, 60)
    return g.circle(600, 260, 70)


def open_folder():
    g = Glyph().frame(100, 120, 900, 680, 60)
    return g.rect(100, 680, 420, 780).rect(150, 120, 850, 170)


def options():
    g = Glyph().ring(500, 400, 200, 70)
    for i in range(8):
        a = math.radians(i * 45)
        g.line(500 + 190 * math.cos(a), 400 + 190 * math.sin(a), 500 + 330 * math.cos(a), 400 + 330 * math.sin(a), 110)
    return g


def clear():
    g = Glyph().frame(220, 60, 780, 640, 60)
    g.rect(140, 640, 860, 710).rect(400, 710, 600, 790)
    return g.rect(360, 160, 420, 560).rect(580, 160, 640, 560)


def close():
    return Glyph().line(180, 60, 820, 740, 90).line(180, 740, 820, 60, 90)


def keyboard():
    g = Glyph().frame(60, 160, 940, 640, 50)
    for row, y in enumerate((500, 380)):
        for i in range(6):
            x = 150 + i * 120 + (row * 40)
            g.rect(x, y, x + 70, y + 60)
    return g.rect(250, 240, 750, 300)


def service():
    g = Glyph().arc(500, 430, 330, 60, 0, 180)
    g.rect(120, 250, 240, 470).rect(760, 250, 880, 470)
    return g.line(820, 250, 600, 90, 50).circle(560, 90, 60)


def font_larger():
    g = Glyph().poly([(80, 60), (330, 740), (420, 740), (670, 60), (570, 60), (375, 620), (180, 60)])
    g.rect(260, 260, 490, 330)
    return g.rect(700, 560, 940, 620).rect(790, 470, 850, 710)


def select_all():
    g = Glyph()
    for x in range(100, 900, 160):
        g.rect(x, 700, x + 90, 750).rect(x, 50, x + 90, 100)
    for y in range(100, 700, 160):
        g.rect(100, y, 150, y + 90).rect(850, y, 900, y + 90)
    return g.rect(300, 250, 700, 550)


def paste():
    g = Glyph().frame(160, 40, 720, 700, 55)
    g.rect(330, 660, 550, 780)
    return g.frame(420, 100, 860, 520, 50)


def copy():
    g = Glyph().frame(120, 200, 620, 760, 55)
    return g.frame(380, 40, 880, 600, 55)


def cut():
    g = Glyph().ring(280, 180, 130, 50).ring(720, 180, 130, 50)
    return g.line(360, 280, 700, 780, 60).line(640, 280, 300, 780, 60)


def about():
    g = Glyph().ring(500, 400, 380, 60)
    return g.rect(460, 150, 540, 450).circle(500, 580, 55)


def save():
    g = Glyph().poly([(100, 40), (100, 760), (740, 760), (900, 600), (900, 40)])
    g.rect(160, 100, 840, 700, hole=True)
    return g.rect(260, 500, 680, 700).rect(250, 100, 750, 380)


def font_smaller():
    g = Glyph().poly([(80, 60), (330, 740), (420, 740), (670, 60), (570, 60), (375, 620), (180, 60)])
    g.rect(260, 260, 490, 330)
    return g.rect(700, 560, 940, 620)


def redo():
    g = Glyph().arc(440, 360, 300, 80, 10, 200)
    return g.poly([(640, 300), (900, 330), (800, 560)])


def undo():
    g = Glyph().arc(560, 360, 300, 80, -20, 170)
    return g.poly([(360, 300), (100, 330), (200, 560)])


def help_mark():
    g = Glyph().ring(500, 400, 380, 60)
    g.arc(500, 500, 150, 70, -60, 180)
    return g.rect(465, 250, 535, 390).circle(500, 170, 50)


def history():
    g = Glyph().ring(500, 400, 380, 70)
    return g.rect(460, 390, 540, 660).line(500, 420, 680, 300, 80)


def system():
    g = Glyph().frame(80, 220, 920, 760, 60)
    g.rect(170, 560, 490, 670).rect(510, 560, 830, 670)
    g.rect(170, 310, 490, 540).rect(510, 310, 830, 540)
    return g.rect(440, 100, 560, 220).rect(280, 40, 720, 100)


GLYPHS = {
    0xE600: ("palette", palette), 0xE601: ("open", open_folder), 0xE603: ("options", options),
    0xE604: ("clear", clear), 0xE606: ("close", close), 0xE609: ("keyboard", keyboard),
    0xE61A: ("service", service), 0xE61C: ("fontlarger", font_larger), 0xE61D: ("selectall", select_all),
    0xE62C: ("paste", paste), 0xE62E: ("copy", copy), 0xE649: ("cut", cut), 0xE64A: ("about", about),
    0xE652: ("save", save), 0xE65C: ("fontsmaller", font_smaller), 0xE749: ("redo", redo),
    0xE7CB: ("undo", undo), 0xE9A7: ("help", help_mark),
    0xE6B0: ("history", history), 0xE6B1: ("system", system),
}


def build_font(out, family, unique_id, glyphs_by_code):
    """Writes a TrueType font `family` with one glyph per code point;
    `glyphs_by_code` maps a code point to (glyph name, maker of a Glyph)."""
    names = [".notdef", "space"] + [name for name, _ in glyphs_by_code.values()]
    fb = FontBuilder(EM, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {0x20: "space"}
    cmap.update({code: name for code, (name, _) in glyphs_by_code.items()})
    fb.setupCharacterMap(cmap)
    glyphs, metrics = {}, {}
    for name in (".notdef", "space"):
        pen = TTGlyphPen(None)
        glyphs[name] = pen.glyph()
        metrics[name] = (EM, 0)
    for name, make in glyphs_by_code.values():
        pen = TTGlyphPen(None)
        make().draw(pen)
        glyphs[name] = pen.glyph()
        metrics[name] = (EM, 0)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=850, descent=-150)
    fb.setupNameTable({"familyName": family, "styleName": "Regular",
                       "uniqueFontIdentifier": unique_id, "fullName": family,
                       "psName": family, "version": "Version 1.0"})
    fb.setupOS2(sTypoAscender=850, sTypoDescender=-150, usWinAscent=850, usWinDescent=150,
                ulCodePageRange1=1)
    fb.setupPost()
    fb.save(out)


def main(out):
    build_font(out, "iconfont", "calcboard iconfont 1.0", GLYPHS)


if __name__ == "__main__":
    main(sys.argv[1])
