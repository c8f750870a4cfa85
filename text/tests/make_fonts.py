#!/usr/bin/python3
"""Builds the small fonts the text tests install in their own fontconfig folder.

Usage: make_fonts.py OUTDIR

Every font has a few square-ish glyphs so that it has outlines, a cmap and metrics; each
exists to show one behaviour, named beside it.
"""
import sys
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib import newTable
from fontTools.varLib import builder as varbuilder


def box_glyph(width, height):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, height))
    pen.qCurveTo((width - 50, height + 80), (width - 50, height))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def empty_glyph():
    return TTGlyphPen(None).glyph()


def build_ttf(path, family, style, chars, weight=400, width_class=5, italic=False,
              extra_glyphs=0, axes=None, avar=None, os2_extra=None, post_extra=None,
              mvar=None):
    names = [".notdef", "space"] + ["g%04X" % c for c in chars]
    names += ["extra%d" % i for i in range(extra_glyphs)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {0x20: "space"}
    cmap.update({c: "g%04X" % c for c in chars})
    fb.setupCharacterMap(cmap)
    glyphs = {".notdef": box_glyph(500, 700), "space": empty_glyph()}
    for i, c in enumerate(chars):
        glyphs["g%04X" % c] = box_glyph(500 + 10 * (i % 7), 600 + 10 * (i % 5))
    for i in range(extra_glyphs):
        glyphs["extra%d" % i] = box_glyph(400, 400)
    fb.setupGlyf(glyphs)
    metrics = {n: (600, 50) for n in names}
    metrics["space"] = (300, 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": style})
    os2 = dict(usWeightClass=weight, usWidthClass=width_class, sTypoAscender=800,
               sTypoDescender=-200, sTypoLineGap=0, usWinAscent=800, usWinDescent=200,
               sxHeight=500, sCapHeight=700, fsSelection=(0x01 if italic else 0x40),
               version=4)
    if os2_extra:
        os2.update(os2_extra)
    fb.setupOS2(**os2)
    post = dict(underlinePosition=-100, underlineThickness=50)
    if post_extra:
        post.update(post_extra)
    fb.setupPost(**post)
    if italic:
        fb.font["head"].macStyle |= 2
    if axes:
        fb.setupFvar(axes, [])
        # fontconfig (through FreeType) treats a glyf font as variable only with a gvar: the
        # first letter widens along the first axis.
        from fontTools.ttLib.tables.TupleVariation import TupleVariation
        first = "g%04X" % chars[0]
        n = len(glyphs[first].coordinates) + 4
        deltas = [(40, 0) if i in (2, 3, 4) else (0, 0) for i in range(n)]
        fb.setupGvar({first: [TupleVariation({axes[0][0]: (0.0, 1.0, 1.0)}, deltas)]})
    if avar:
        fb.setupAvar(axes_for_avar(axes, avar))
    if mvar:
        add_mvar(fb.font, axes, mvar)
    fb.save(str(path))
    return fb.font


def axes_for_avar(axes, maps):
    from fontTools.designspaceLib import AxisDescriptor
    out = []
    for tag, lo, default, hi, name in axes:
        a = AxisDescriptor()
        a.tag, a.minimum, a.default, a.maximum, a.name = tag, lo, default, hi, name
        if tag in maps:
            a.map = maps[tag]
        out.append(a)
    return out


def add_mvar(font, axes, values):
    """values: list of (value tag, axis tag, delta at that axis's maximum)."""
    tags = [a[0] for a in axes]
    regions = []
    for _, axis, _ in values:
        regions.append({axis: (0.0, 1.0, 1.0)})
    region_list = varbuilder.buildVarRegionList(regions, tags)
    data = varbuilder.buildVarData(list(range(len(values))),
                                   [[0] * i + [d] + [0] * (len(values) - i - 1)
                                    for i, (_, _, d) in enumerate(values)], optimize=False)
    store = varbuilder.buildVarStore(region_list, [data])
    mvar = newTable("MVAR")
    table = ot.MVAR()
    table.Version = 0x00010000
    table.Reserved = 0
    table.VarStore = store
    records = []
    for i, (value_tag, _, _) in enumerate(values):
        r = ot.MetricsValueRecord()
        r.ValueTag = value_tag
        r.VarIdx = i  # outer 0, inner i
        records.append(r)
    table.ValueRecord = sorted(records, key=lambda r: r.ValueTag)
    table.ValueRecordCount = len(records)
    table.ValueRecordSize = 8
    mvar.table = table
    font["MVAR"] = mvar


def build_cff(path, family, chars):
    # Glyph names from the Adobe Glyph List, so that FreeType gives the bare CFF font a
    # Unicode map of its own.
    names = [".notdef", "space"] + [chr(c) for c in chars]
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x20: "space", **{c: chr(c) for c in chars}})
    charstrings = {}
    for n in names:
        pen = T2CharStringPen(600, None)
        if n != "space":
            pen.moveTo((50, 0))
            pen.lineTo((50, 700))
            pen.curveTo((150, 800), (450, 800), (550, 700))
            pen.lineTo((550, 0))
            pen.closePath()
        charstrings[n] = pen.getCharString()
    fb.setupCFF(family.replace(" ", ""), {"FullName": family}, charstrings, {})
    fb.setupHorizontalMetrics({n: (600, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(str(path))
    return fb.font


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    latin = list(range(0x41, 0x5B)) + list(range(0x61, 0x7B))

    # A variable family: wght 100..900 (default 400, with an avar map) and wdth 50..200; MVAR
    # moves the underline with the width.
    build_ttf(out / "zv-var.ttf", "Zv Var", "Regular", latin,
              axes=[("wght", 100, 400, 900, "Weight"), ("wdth", 50, 100, 200, "Width")],
              avar={"wght": [(100, 100), (250, 300), (400, 400), (650, 750), (900, 900)]},
              post_extra=dict(underlinePosition=-100, underlineThickness=0),
              mvar=[("undo", "wdth", -50), ("unds", "wdth", 1)])
    # Italic and slant axes on one font.
    build_ttf(out / "zv-slanted.ttf", "Zv Slanted", "Regular", latin,
              axes=[("wght", 300, 400, 700, "Weight"), ("ital", 0, 0, 1, "Italic"),
                    ("slnt", -15, 0, 0, "Slant")])
    # One upright regular face only: bold and italic are imitated. No superscript metrics.
    build_ttf(out / "zv-plain.ttf", "Zv Plain", "Regular", latin,
              os2_extra=dict(ySuperscriptYSize=0, ySuperscriptYOffset=0,
                             ySubscriptYSize=0, ySubscriptYOffset=0))
    # Two copies of one face, the second more complete.
    build_ttf(out / "zv-copy-a.ttf", "Zv Copy", "Regular", latin)
    build_ttf(out / "zv-copy-b.ttf", "Zv Copy", "Regular", latin, extra_glyphs=3)
    # Two copies with equal glyph counts.
    build_ttf(out / "zv-twin-a.ttf", "Zv Twin", "Regular", latin)
    build_ttf(out / "zv-twin-b.ttf", "Zv Twin", "Regular", latin)
    # An OpenType CFF font and its bare CFF table as a file of its own.
    font = build_cff(out / "zv-cff.otf", "Zv Cff", latin)
    (out.parent / "zv-bare.cff").write_bytes(font.getTableData("CFF "))


if __name__ == "__main__":
    main()
