#!/usr/bin/env python3
"""Checks every icon document in a folder: it parses as XML, its root carries exactly the
shared attributes (one per line, two-space indent), it draws with path, circle, rect, line and
polyline only, and rsvg-convert renders it at 24 x 24 with some ink. Exit 77 without
rsvg-convert or PIL."""
import io, os, shutil, subprocess, sys
import xml.etree.ElementTree as ET

NS = "http://www.w3.org/2000/svg"
ROOT = {"width": "24", "height": "24", "viewBox": "0 0 24 24", "fill": "none",
        "stroke": "currentColor", "stroke-width": "2", "stroke-linecap": "round",
        "stroke-linejoin": "round"}
HEAD = "<svg\n  xmlns=\"%s\"\n" % NS + "".join('  %s="%s"\n' % kv for kv in ROOT.items()) + ">\n"
SHAPES = {"path", "circle", "rect", "line", "polyline"}

try:
    from PIL import Image
except ImportError:
    sys.exit(77)
rsvg = shutil.which("rsvg-convert")
if not rsvg:
    sys.exit(77)

folder = sys.argv[1]
bad = []
names = sorted(f for f in os.listdir(folder) if f.endswith(".svg"))
for name in names:
    path = os.path.join(folder, name)
    text = open(path, encoding="utf-8").read()
    if not text.startswith(HEAD):
        bad.append(name + ": root element not in the shared form")
    root = ET.fromstring(text)
    if root.tag != "{%s}svg" % NS or dict(root.attrib) != ROOT:
        bad.append(name + ": root attributes %r" % dict(root.attrib))
    for el in root.iter():
        if el is root:
            continue
        tag = el.tag.split("}")[-1]
        if tag not in SHAPES:
            bad.append(name + ": element " + tag)
        if "class" in el.attrib or "style" in el.attrib:
            bad.append(name + ": class or style")
    png = subprocess.run([rsvg, "-w", "24", "-h", "24", path], capture_output=True)
    if png.returncode != 0:
        bad.append(name + ": rsvg-convert failed: " + png.stderr.decode(errors="replace"))
        continue
    img = Image.open(io.BytesIO(png.stdout)).convert("RGBA")
    if img.size != (24, 24):
        bad.append(name + ": rendered at %r" % (img.size,))
    if img.getchannel("A").getextrema()[1] < 128:
        bad.append(name + ": no ink")
for b in bad:
    print(b)
print("%d icons checked" % len(names))
sys.exit(1 if bad else 0)
