#!/usr/bin/python3
"""Writes two_pages.pdf, the expected bytes of a two-page print with three 8 x 8 JPEGs (red and
blue, made once with `convert -size 8x8 xc:... -strip -quality 90`), computed here without the
C++ writer: its own page layout, its own number text (numpy's shortest float32 digits) and its
own offsets. Run it again only when the fixture JPEGs change."""
import math
import numpy as np

MM = 72 / 25.4
GAP = 5 * MM
W, H = 595.276, 841.89


def num(v):
    f = np.float32(v)
    if float(f) == math.trunc(float(f)) and -2**31 <= float(f) < 2**31:
        return str(int(f))
    return np.format_float_positional(f, unique=True, trim='0')


def cells_two_per_page():
    m = 10 * MM
    right, bottom = max(W - m, m + 1), max(H - m, m + 1)
    cw = max(right - m, 1)
    ch = max((bottom - m - GAP) / 2, 1)
    return [(m, m + r * (ch + GAP), m + cw, m + r * (ch + GAP) + ch) for r in range(2)]


def place(cell, w, h):
    x0, y0, x1, y1 = cell
    s = min((x1 - x0) / w, (y1 - y0) / h)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return (cx - w * s / 2, cy - h * s / 2, cx + w * s / 2, cy + h * s / 2)


def picture(cell, name):
    r = place(cell, 8, 8)
    x0, y0, x1, y1 = cell
    lines = ["q",
             " ".join(num(v) for v in (x0, H - y1, x1 - x0, y1 - y0)) + " re",
             "W", "n",
             " ".join(num(v) for v in (r[2] - r[0], 0, 0, r[3] - r[1], r[0], H - r[3])) + " cm",
             "/" + name + " Do", "Q"]
    return lines


red = open("red8.jpg", "rb").read()
blue = open("blue8.jpg", "rb").read()
cells = cells_two_per_page()

out = bytearray(b"%PDF-1.7\n%\x80\x80\x80\x80\n\n")
offsets = {}


def obj(i, body):
    offsets[i] = len(out)
    out.extend(b"%d 0 obj\n" % i + body + b"\nendobj\n\n")


def image(i, data):
    head = ("<<\n  /Length %d\n  /Type /XObject\n  /Subtype /Image\n  /Filter /DCTDecode\n"
            "  /Width 8\n  /Height 8\n  /BitsPerComponent 8\n  /ColorSpace /DeviceRGB\n>>\nstream\n"
            % len(data)).encode()
    obj(i, head + data + b"\nendstream")


def content(i, text):
    data = text.encode()
    obj(i, b"<<\n  /Length %d\n>>\nstream\n" % len(data) + data + b"\nendstream")


def page(i, contents, images):
    xo = "".join("\n      /%s %d 0 R" % (n, r) for n, r in images)
    xo = "<<" + xo + "\n    >>" if images else "<<>>"
    body = ("<<\n  /Type /Page\n  /MediaBox [0 0 %s %s]\n  /Parent 2 0 R\n  /Contents %d 0 R\n"
            "  /Resources <<\n    /XObject %s\n  >>\n>>" % (num(W), num(H), contents, xo))
    obj(i, body.encode())


image(3, red)
image(4, blue)
content(6, "\n".join(picture(cells[0], "Im0") + picture(cells[1], "Im1")))
page(5, 6, [("Im0", 3), ("Im1", 4)])
image(7, red)
content(9, "\n".join(picture(cells[0], "Im0")))
page(8, 9, [("Im0", 7)])
obj(2, b"<<\n  /Type /Pages\n  /Kids [5 0 R 8 0 R]\n  /Count 2\n>>")
obj(1, b"<<\n  /Type /Catalog\n  /Pages 2 0 R\n>>")
xref = len(out)
out.extend(b"xref\n0 10\n0000000000 65535 f\r\n")
for i in range(1, 10):
    out.extend(b"%010d 00000 n\r\n" % offsets[i])
out.extend(b"trailer\n<<\n  /Size 10\n  /Root 1 0 R\n>>\nstartxref\n%d\n%%%%EOF" % xref)
open("two_pages.pdf", "wb").write(out)
