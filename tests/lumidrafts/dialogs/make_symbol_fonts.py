#!/usr/bin/env python3
"""Writes the fixture fonts of the symbol dialog's tests into a folder:

  Mini Pics Fixture    Unicode charmap only; listed by its name
  Fixture Dingbats     a symbol charmap (platform 3, encoding 0) beside its Unicode one; listed
                       by its charmap
  Fixture Letters      Unicode charmap only; not listed
  @Mini Pics Fixture   a vertical face; never listed

Each has a space (32, no outline) and squares, triangles and bars at 33-40.
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

SHAPES = {
    "square": [(100, 0), (100, 600), (700, 600), (700, 0)],
    "triangle": [(100, 0), (400, 700), (700, 0)],
    "bar": [(300, -100), (300, 700), (500, 700), (500, -100)],
    "wide": [(0, 200), (0, 400), (800, 400), (800, 200)],
}
CODES = {33: "square", 34: "triangle", 35: "bar", 36: "wide", 37: "square", 38: "triangle", 39: "bar", 40: "wide"}


def glyph(points):
    pen = TTGlyphPen(None)
    if points:
        pen.moveTo(points[0])
        for p in points[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def build(path, family, symbol):
    names = [".notdef", "space"] + ["g%d" % code for code in CODES]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {32: "space"}
    cmap.update({code: "g%d" % code for code in CODES})
    fb.setupCharacterMap(cmap)
    glyphs = {".notdef": glyph(SHAPES["square"]), "space": glyph(None)}
    glyphs.update({"g%d" % code: glyph(SHAPES[shape]) for code, shape in CODES.items()})
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (800, 0) for name in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    if symbol:
        # A symbol subtable (3, 0) maps the codes into the private area at 0xF000, as symbol
        # faces do.
        from fontTools.ttLib.tables._c_m_a_p import cmap_format_4

        table = cmap_format_4(4)
        table.platformID, table.platEncID, table.language = 3, 0, 0
        table.cmap = {0xF000 | code: name for code, name in cmap.items()}
        fb.font["cmap"].tables.append(table)
    fb.save(path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    build(os.path.join(folder, "minipics.ttf"), "Mini Pics Fixture", False)
    build(os.path.join(folder, "dingbats.ttf"), "Fixture Dingbats", True)
    build(os.path.join(folder, "letters.ttf"), "Fixture Letters", False)
    build(os.path.join(folder, "vertical.ttf"), "@Mini Pics Fixture", False)


if __name__ == "__main__":
    main()
