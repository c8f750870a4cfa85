#!/usr/bin/python3
"""Builds the fonts the itemisation tests add to their own fontconfig folder.

Usage: make_layout_fonts.py OUTDIR

Each font exists to show one behaviour of font choice, named beside it.
"""
import struct
import sys
import zlib
from pathlib import Path

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib import newTable
from fontTools.ttLib.tables.sbixGlyph import Glyph as SbixGlyph
from fontTools.ttLib.tables.sbixStrike import Strike as SbixStrike

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_fonts import box_glyph, empty_glyph  # noqa: E402

LATIN = list(range(0x41, 0x5B)) + list(range(0x61, 0x7B))


def build(path, family, cmap_chars, space=True, extra=(), colr=False, features=None):
    names = [".notdef"] + (["space"] if space else [])
    names += ["u%04X" % c for c in cmap_chars] + list(extra)
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {c: "u%04X" % c for c in cmap_chars}
    if space:
        cmap[0x20] = "space"
    fb.setupCharacterMap(cmap)
    glyphs = {n: box_glyph(500, 700) for n in names}
    if space:
        glyphs["space"] = empty_glyph()
    fb.setupGlyf(glyphs)
    metrics = {n: (600, 50) for n in names}
    if space:
        metrics["space"] = (300, 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(usWeightClass=400, sTypoAscender=800, sTypoDescender=-200, usWinAscent=800,
                usWinDescent=200, sxHeight=500, sCapHeight=700, version=4)
    fb.setupPost()
    if colr:
        # One layer per glyph in the first palette colour: enough for a colour table that the
        # font-table reader accepts.
        fb.setupCPAL([[(1.0, 0.2, 0.2, 1.0)]])
        fb.setupCOLR({"u%04X" % c: [("u%04X" % c, 0)] for c in cmap_chars if c > 0x7F})
    if features:
        addOpenTypeFeaturesFromString(fb.font, features)
    fb.save(str(path))


def one_pixel_png():
    def chunk(kind, data):
        crc = zlib.crc32(kind + data) & 0xFFFFFFFF
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)
    header = struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(b"\x00\xff\x40\x40\xff")) + chunk(b"IEND", b""))


def build_bitmap_only(path, family, cmap_chars):
    """A colour emoji font as most desktops have one: bitmap glyphs (one sbix strike) and no
    outline table at all."""
    names = [".notdef", "space"] + ["u%04X" % c for c in cmap_chars]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {c: "u%04X" % c for c in cmap_chars}
    cmap[0x20] = "space"
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({n: empty_glyph() for n in names})
    fb.setupHorizontalMetrics({n: (600, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(usWeightClass=400, sTypoAscender=800, sTypoDescender=-200, usWinAscent=800,
                usWinDescent=200, version=4)
    fb.setupPost()
    font = fb.font
    strike = SbixStrike(ppem=20, resolution=72)
    for n in names[2:]:
        strike.glyphs[n] = SbixGlyph(glyphName=n, graphicType="png ", imageData=one_pixel_png())
    sbix = newTable("sbix")
    sbix.version = 1
    sbix.flags = 1
    sbix.strikes = {20: strike}
    font["sbix"] = sbix
    del font["glyf"]
    del font["loca"]
    font["maxp"].tableVersion = 0x00005000
    font.save(str(path))


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    emoji = [0x1F600, 0x1F525, 0x2764, 0x263A, 0xFE0F, 0x20E3, 0x200D, 0x00A9, 0x23, 0x2A]
    emoji += list(range(0x30, 0x3A)) + list(range(0x1F1E6, 0x1F200))
    # The generic emoji family of the test configuration: colour glyphs (COLR).
    build(out / "zv-emoji.ttf", "Zv Emoji", emoji, colr=True)
    # Preferred before it as the emoji family: bitmap glyphs only, which outlines cannot draw.
    build_bitmap_only(out / "zv-bitmap-emoji.ttf", "Zv Bitmap Emoji", emoji + LATIN)
    # Maps an emoji without any colour or bitmap table: an emoji cluster does not keep it.
    build(out / "zv-mono-emoji.ttf", "Zv Mono Emoji", LATIN + [0x1F600])
    # Latin letters without a space glyph: a space keeps it anyway.
    build(out / "zv-nospace.ttf", "Zv Nospace", LATIN, space=False)
    # A working "smcp" feature on the lower-case letters.
    small = ["sc%04X" % c for c in range(0x61, 0x7B)]
    fea = "feature smcp {\n" + "".join(
        "  sub u%04X by sc%04X;\n" % (c, c) for c in range(0x61, 0x7B)) + "} smcp;\n"
    build(out / "zv-smcp.ttf", "Zv Smcp", LATIN, extra=small, features=fea)


if __name__ == "__main__":
    main()
