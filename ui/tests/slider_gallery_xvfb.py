#!/usr/bin/python3
"""Runs ui_gallery on an X server (Xvfb, the xcb platform) in the light and the dark mode and
checks its sliders where the gallery says they lie (--bounds): every thumb is white, the
temperature track runs from blue at its left end to yellow at its right, and the slider whose
typed-value field the gallery opened shows the field's accent border.

usage: slider_gallery_xvfb.py GALLERY
Exits 77 (skipped) when xvfb-run is not installed.
"""
import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gui",
                                "widgets", "tests"))
from gallery_xvfb import run_check, shoot  # noqa: E402

SLIDERS = ("exposure", "temperature", "tint", "mark-size", "crop-angle")


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def element(bounds, pattern):
    for e in bounds:
        if re.search(pattern, e["id"]):
            return e
    return None


def check(name, img, bounds, accent, failures):
    for slider in SLIDERS:
        track = element(bounds, rf"(^|/){slider}/track$")
        if track is None:
            failures.append(f"{name}: no track of {slider}")
            continue
        # The rail's middle row: the thumb is the only white there, 16 px wide less its edge.
        y = int(track["y"] + 9)
        row = [img.getpixel((x, y)) for x in range(int(track["x"]) - 8,
                                                     int(track["x"] + track["w"]) + 8)]
        white = sum(1 for c in row if c == (255, 255, 255))
        if white < 10:
            failures.append(f"{name}: {slider}'s thumb shows {white} white pixels on the rail")

    track = element(bounds, r"(^|/)temperature/track$")
    if track is not None:
        y = int(track["y"] + 9)
        left = img.getpixel((int(track["x"]) + 3, y))
        right = img.getpixel((int(track["x"] + track["w"]) - 4, y))
        if not near(left, rgb("#3690e2"), 12):
            failures.append(f"{name}: the temperature track begins with {left}, not #3690e2")
        if not near(right, rgb("#f4d225"), 12):
            failures.append(f"{name}: the temperature track ends with {right}, not #f4d225")

    # The field's frame: a 1 px border 7 px (border and padding) outside its input.
    field = element(bounds, r"(^|/)crop-angle/input\[\d+\]$")
    if field is None:
        failures.append(f"{name}: the typed-value field is not open")
    else:
        y = int(field["y"] + field["h"] / 2)
        for x in (int(field["x"]) - 7, int(field["x"] + field["w"]) + 6):
            c = img.getpixel((x, y))
            if not near(c, rgb(accent), 24):
                failures.append(f"{name}: the field's border at ({x}, {y}) is {c}, not {accent}")


def shoot_and_check(gallery, folder, failures):
    for name, flags, accent in (("light", ["--closed"], "#d70a0f"),
                                ("dark", ["--dark", "--closed"], "#cf3236")):
        where = os.path.join(folder, name + ".json")
        img = shoot(gallery, [*flags, "--bounds", where], os.path.join(folder, name + ".png"))
        with open(where, encoding="utf-8") as f:
            bounds = json.load(f)
        check(name, img, bounds, accent, failures)


def main():
    return run_check(shoot_and_check, "sliders-")


if __name__ == "__main__":
    sys.exit(main())
