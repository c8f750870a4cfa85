#!/usr/bin/python3
"""Runs shell_gallery --view welcome on an X server (Xvfb, the xcb platform), light and dark,
and checks the shots: each shows something, the page beneath is darker than the theme's page
colour (the scrim), the sheet in the middle is the theme's surface, its badge is in the
application's accent colour, the sheet holds text and its controls, and the two modes differ.

usage: welcome_xvfb.py GALLERY
Exits 77 (skipped) when xvfb-run is not installed.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "gui", "widgets", "tests"))
from gallery_xvfb import run_check, shoot  # noqa: E402

# The page and surface colours of the palette, and the gallery application's accent,
# hsla(45, 100 %, 43.9 %).
PAGE = {False: (0xfb, 0xfb, 0xfc), True: (0x1b, 0x1b, 0x1e)}
SURFACE = {False: (0xff, 0xff, 0xff), True: (0x2a, 0x2a, 0x2e)}
ACCENT = (224, 168, 0)
IDS = ["welcome", "welcome-sheet", "welcome-skip", "new", "pro", "welcome-language",
       "welcome-appearance", "welcome-start", "start-rail"]


def brightness(c):
    return sum(c[:3]) / 3


def near(c, want, tolerance):
    return max(abs(a - b) for a, b in zip(c[:3], want)) <= tolerance


def element(bounds, name):
    for e in bounds:
        if e["id"] == name or e["id"].endswith("/" + name):
            return e
    return None


def check_shot(name, img, bounds, dark, failures):
    w, h = img.size
    colours = img.getcolors(maxcolors=w * h)
    if len(colours) < 16:
        failures.append(f"{name}: only {len(colours)} colours: the window is blank")
    for wanted in IDS:
        if element(bounds, wanted) is None:
            failures.append(f"{name}: no {wanted}")
    sheet = element(bounds, "welcome-sheet")
    main = element(bounds, "start-main")
    if sheet is None or main is None:
        return None
    # The page column's bottom right corner lies under the scrim.
    scrimmed = img.getpixel((int(main["x"] + main["w"]) - 6, int(main["y"] + main["h"]) - 6))
    if brightness(scrimmed) > brightness(PAGE[dark]) - 8:
        failures.append(f"{name}: the page under the sheet is {scrimmed}, not darker than "
                        f"{PAGE[dark]}")
    x, y = int(sheet["x"]), int(sheet["y"])
    inside = img.getpixel((x + 10, y + int(sheet["h"]) // 2))
    if not near(inside, SURFACE[dark], 4):
        failures.append(f"{name}: the sheet's padding is {inside}, not {SURFACE[dark]}")
    if brightness(inside) <= brightness(scrimmed):
        failures.append(f"{name}: the sheet is not lighter than the scrim around it")
    # The badge: 40 px of accent at the sheet's top left, less the icon drawn over it.
    badge = sum(1 for by in range(y + 20, y + 80) for bx in range(x + 20, x + 80)
                if near(img.getpixel((bx, by)), ACCENT, 24))
    if badge < 40 * 40 // 2:
        failures.append(f"{name}: only {badge} pixels of the accent badge")
    ink = sum(1 for by in range(y, y + int(sheet["h"]))
              for bx in range(x, x + int(sheet["w"]), 2)
              if abs(brightness(img.getpixel((bx, by))) - brightness(SURFACE[dark])) > 80)
    if ink < 600:
        failures.append(f"{name}: only {ink} pixels of text on the sheet")
    return scrimmed


def shoot_and_check(gallery, folder, failures):
    scrims = {}
    for dark in (False, True):
        name = f"welcome-{'dark' if dark else 'light'}"
        bounds_file = os.path.join(folder, name + ".json")
        flags = ["--view", "welcome", "--bounds", bounds_file]
        if dark:
            flags.append("--dark")
        img = shoot(gallery, flags, os.path.join(folder, name + ".png"))
        with open(bounds_file) as f:
            bounds = json.load(f)
        scrims[dark] = check_shot(name, img, bounds, dark, failures)
    if scrims[False] is not None and scrims[False] == scrims[True]:
        failures.append("welcome: the scrim looks the same in both modes")


def main():
    return run_check(shoot_and_check, "shell-")


if __name__ == "__main__":
    sys.exit(main())
