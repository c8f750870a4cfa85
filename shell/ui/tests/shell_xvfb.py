#!/usr/bin/python3
"""Runs shell_gallery on an X server (Xvfb, the xcb platform) and checks the shots.

The About box, light and dark: a dialog surface in the middle of the window, the brand
logo's blue-violet tile 64 px square at its top, and below it two centred lines of text (the
name and the version line) in the dialog's text colours, the modes' surfaces differing.
The search field, light and dark: with "crop wh" typed, the field holds dark (light mode) or
light (dark mode) text and the list keeps the four entries the query finds; left empty, the
field holds no typed text and the list shows all eight entries.

usage: shell_xvfb.py GALLERY
Exits 77 (skipped) when xvfb-run is not installed.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "gui", "widgets", "tests"))
from gallery_xvfb import run_check, shoot  # noqa: E402


def brightness(c):
    return sum(c[:3]) / 3


def element(bounds, name):
    for e in bounds:
        if e["id"] == name or e["id"].endswith("/" + name):
            return e
    return None


def box(e, inset=0):
    return (int(e["x"]) + inset, int(e["y"]) + inset, int(e["x"] + e["w"]) - inset,
            int(e["y"] + e["h"]) - inset)


def shoot_with_bounds(gallery, flags, folder, name):
    bounds_file = os.path.join(folder, name + ".json")
    img = shoot(gallery, [*flags, "--bounds", bounds_file], os.path.join(folder, name + ".png"))
    with open(bounds_file) as f:
        return img, json.load(f)


def check_about(name, img, bounds, dark, failures):
    logo = element(bounds, "about")
    if logo is None:
        failures.append(f"{name}: no About box in the window")
        return
    about = box(logo)
    w, _ = img.size
    # The logo: the tile's blue-violet (blue well above red) fills most of a 64 px square at
    # the top of the box, centred in the window.
    tile = [(x, y) for y in range(about[1], about[1] + 64) for x in range(about[0], about[2])
            if (lambda c: c[2] > c[0] + 40)(img.getpixel((x, y)))]
    if len(tile) < 64 * 64 * 0.6:
        failures.append(f"{name}: only {len(tile)} logo pixels at the top of the box")
    else:
        centre = (min(x for x, _ in tile) + max(x for x, _ in tile)) / 2
        if abs(centre - w / 2) > 2:
            failures.append(f"{name}: the logo is centred at x {centre}, not {w / 2}")
    surface = img.getpixel((about[0] + 2, about[1] + 70))
    if dark and brightness(surface) > 80 or not dark and brightness(surface) < 200:
        failures.append(f"{name}: the dialog's surface is {surface}")
    # The two text lines: ink against the surface, centred, neither clipped at the box's edge.
    for line in ("about-name", "about-version"):
        e = element(bounds, line)
        if e is None:
            failures.append(f"{name}: no {line}")
            continue
        x0, y0, x1, y1 = box(e)
        ink = [(x, y) for y in range(y0, y1) for x in range(x0, x1)
               if abs(brightness(img.getpixel((x, y))) - brightness(surface)) > 60]
        if len(ink) < 40:
            failures.append(f"{name}: {line} shows only {len(ink)} pixels of text")
            continue
        if x0 < about[0] or x1 > about[2]:
            failures.append(f"{name}: {line} ({x0}..{x1}) leaves the box ({about[0]}..{about[2]})")
        centre = (min(x for x, _ in ink) + max(x for x, _ in ink)) / 2
        if abs(centre - w / 2) > 3:
            failures.append(f"{name}: {line} is centred at x {centre}, not {w / 2}")
    return surface


def check_search(name, img, bounds, dark, typed, failures):
    field = element(bounds, "search")
    if field is None:
        failures.append(f"{name}: no search field")
        return
    x0, y0, x1, y1 = box(field)
    if y1 - y0 != 32:
        failures.append(f"{name}: the field is {y1 - y0} px high")
    background = img.getpixel((x1 - 4, (y0 + y1) // 2))
    # Right of the magnifier (10 padding, 16 icon, 6 gap): the typed text or the placeholder.
    text = [img.getpixel((x, y)) for y in range(y0 + 4, y1 - 4) for x in range(x0 + 34, x0 + 200)]
    far = sum(1 for c in text if abs(brightness(c) - brightness(background)) > 100)
    if typed and far < 60:
        failures.append(f"{name}: only {far} pixels of typed text in the field")
    if not typed and far > 0:
        failures.append(f"{name}: {far} pixels of text in the empty field")
    if dark and brightness(background) > 80 or not dark and brightness(background) < 200:
        failures.append(f"{name}: the field's background is {background}")
    rows = sum(1 for e in bounds if e["id"].split("/")[-1].startswith("result["))
    expected = 4 if typed else 8
    if rows != expected:
        failures.append(f"{name}: {rows} results listed, not {expected}")
    first = element(bounds, "result[0]")
    if first is not None and first["y"] < y1:
        failures.append(f"{name}: the first result overlaps the field")


def shoot_and_check(gallery, folder, failures):
    surfaces = {}
    for name, flags, dark in (("about-light", [], False), ("about-dark", ["--dark"], True)):
        img, bounds = shoot_with_bounds(gallery, ["--page", "about", *flags], folder, name)
        surfaces[name] = check_about(name, img, bounds, dark, failures)
    if surfaces["about-light"] == surfaces["about-dark"]:
        failures.append("the About box looks the same in both modes")
    for name, flags, dark, typed in (("search-light", [], False, True),
                                     ("search-dark", ["--dark"], True, True),
                                     ("search-empty", ["--type", ""], False, False)):
        img, bounds = shoot_with_bounds(gallery, ["--page", "search", *flags], folder, name)
        check_search(name, img, bounds, dark, typed, failures)


def main():
    return run_check(shoot_and_check, "shell-")


if __name__ == "__main__":
    sys.exit(main())
