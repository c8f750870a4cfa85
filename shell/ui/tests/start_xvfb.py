#!/usr/bin/python3
"""Runs shell_gallery --view start on an X server (Xvfb, the xcb platform) for the Home,
Templates, Samples and Learn pages and a search, light and dark, and checks the shots: each
shows something, the 248 px rail is in the theme's sidebar colour, the rail's header tile is
in the application's accent colour, the page column holds text, the page's own elements are
laid out, the sample cards show their pictures (or the package tile), and the two modes
differ. The Home page with six recent files also shows their pictures inside the cards (the
fourth has none and shows its placeholder).

usage: start_xvfb.py GALLERY
Exits 77 (skipped) when xvfb-run is not installed.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "gui", "widgets", "tests"))
from gallery_xvfb import run_check, shoot  # noqa: E402

# The theme's sidebar colour and the gallery application's accent, hsla(45, 100 %, 43.9 %).
SIDEBAR = {False: (0xf4, 0xf4, 0xf5), True: (0x2a, 0x2a, 0x2d)}
ACCENT = (224, 168, 0)
# Elements each page lays out.
PAGE_IDS = {
    "Home": ["task-task0", "task-task7", "see-all", "preset-size9", "preset-custom", "tool-g1t3"],
    "Templates": ["preset-template0", "preset-template3"],
    "Samples": ["nav-Samples", "samples-grid", "sample-sample0", "sample-sample6"],
    "Learn": ["learn-panel"],
    # A search on the Home page: a task and three of the sizes and templates.
    "Search": ["start-search", "search-results", "hit[0]", "hit[3]"],
}
PAGE_FLAGS = {"Search": ["--page", "Home", "--search", "1"]}
# The Home page with recent files (not shot by the page loop).
RECENT_IDS = {"Home-recent": ["task-task3", "recent-grid", "open-file", "recent[5]"]}


def brightness(c):
    return sum(c[:3]) / 3


def near(c, want, tolerance):
    return max(abs(a - b) for a, b in zip(c[:3], want)) <= tolerance


def element(bounds, name):
    for e in bounds:
        if e["id"] == name or e["id"].endswith("/" + name):
            return e
    return None


def check_page(name, page, img, bounds, dark, failures):
    w, h = img.size
    colours = img.getcolors(maxcolors=w * h)
    if len(colours) < 16:
        failures.append(f"{name}: only {len(colours)} colours: the window is blank")
    rail = element(bounds, "start-rail")
    if rail is None:
        failures.append(f"{name}: no rail")
        return None
    if round(rail["w"]) != 248:
        failures.append(f"{name}: the rail is {rail['w']} px wide")
    x0 = int(rail["x"])
    for y in (h // 2, h - 120):
        c = img.getpixel((x0 + 200, y))
        if not near(c, SIDEBAR[dark], 3):
            failures.append(f"{name}: the rail at ({x0 + 200}, {y}) is {c}, not {SIDEBAR[dark]}")
    # The header tile: 40 px of accent at the rail's top, less the icon drawn over it.
    tile = sum(1 for y in range(int(rail["y"]), int(rail["y"]) + 90)
               for x in range(x0, x0 + 90) if near(img.getpixel((x, y)), ACCENT, 24))
    if tile < 40 * 40 // 2:
        failures.append(f"{name}: only {tile} pixels of the accent tile in the rail's header")
    main = element(bounds, "start-main")
    if main is None:
        failures.append(f"{name}: no page column")
        return None
    background = img.getpixel((int(main["x"] + main["w"]) - 6, int(main["y"] + main["h"]) - 6))
    ink = sum(1 for y in range(int(main["y"]), int(main["y"] + min(main["h"], 160)))
              for x in range(int(main["x"]), int(main["x"] + main["w"]), 2)
              if abs(brightness(img.getpixel((x, y))) - brightness(background)) > 80)
    if ink < 300:
        failures.append(f"{name}: only {ink} pixels of text at the top of the page column")
    for wanted in {**PAGE_IDS, **RECENT_IDS}[page]:
        if element(bounds, wanted) is None:
            failures.append(f"{name}: no {wanted}")
    if page == "Samples":
        check_sample_pictures(name, img, bounds, failures)
    return background


def colourful(c):
    return max(c[:3]) - min(c[:3]) > 60


def check_recent_pictures(name, img, bounds, failures):
    for i in range(6):
        card = element(bounds, f"recent[{i}]")
        if card is None:
            failures.append(f"{name}: no recent[{i}]")
            continue
        x0, y0 = int(card["x"]), int(card["y"])
        box = [(x, y) for y in range(y0 + 4, y0 + 100, 3) for x in range(x0 + 4, x0 + int(card["w"]) - 4, 3)]
        share = sum(1 for p in box if colourful(img.getpixel(p))) / len(box)
        if i == 3 and share > 0.05:
            failures.append(f"{name}: the card without a picture is {share:.0%} colour")
        if i != 3 and share < 0.9:
            failures.append(f"{name}: only {share:.0%} of recent[{i}]'s picture is picture")


def check_sample_pictures(name, img, bounds, failures):
    """The gallery's previews are gradients: many colours in a card's picture box (its top
    part). The third sample has none: its box is flat but for the accent package tile."""
    for key in ("sample0", "sample1", "sample6"):
        card = element(bounds, "sample-" + key)
        if card is None:
            continue
        box = img.crop((int(card["x"]) + 2, int(card["y"]) + 2, int(card["x"] + card["w"]) - 2,
                        int(card["y"] + card["w"] / 1.6) - 2))
        colours = box.getcolors(maxcolors=box.size[0] * box.size[1])
        if len(colours) < 100:
            failures.append(f"{name}: sample-{key} shows {len(colours)} colours, no picture")
    card = element(bounds, "sample-sample2")
    if card is not None:
        x0, y0 = int(card["x"]), int(card["y"])
        tile = sum(1 for y in range(y0, y0 + int(card["w"] / 1.6))
                   for x in range(x0, x0 + int(card["w"]), 2)
                   if near(img.getpixel((x, y)), ACCENT, 24))
        if tile < 48 * 48 // 4:
            failures.append(f"{name}: only {tile} pixels of the package tile in sample-sample2")


def shoot_and_check(gallery, folder, failures):
    for page in PAGE_IDS:
        backgrounds = {}
        for dark in (False, True):
            name = f"start-{page.lower()}-{'dark' if dark else 'light'}"
            bounds_file = os.path.join(folder, name + ".json")
            flags = ["--view", "start", *PAGE_FLAGS.get(page, ["--page", page]), "--bounds",
                     bounds_file]
            if dark:
                flags.append("--dark")
            img = shoot(gallery, flags, os.path.join(folder, name + ".png"))
            with open(bounds_file) as f:
                bounds = json.load(f)
            backgrounds[dark] = check_page(name, page, img, bounds, dark, failures)
        if backgrounds[False] is not None and backgrounds[False] == backgrounds[True]:
            failures.append(f"start {page}: the page looks the same in both modes")
    recent_backgrounds = {}
    for dark in (False, True):
        name = f"start-home-recent-{'dark' if dark else 'light'}"
        bounds_file = os.path.join(folder, name + ".json")
        flags = ["--view", "start", "--page", "Home", "--recent", "6", "--bounds", bounds_file]
        if dark:
            flags.append("--dark")
        img = shoot(gallery, flags, os.path.join(folder, name + ".png"))
        with open(bounds_file) as f:
            bounds = json.load(f)
        recent_backgrounds[dark] = check_page(name, "Home-recent", img, bounds, dark, failures)
        check_recent_pictures(name, img, bounds, failures)
    if recent_backgrounds[False] is not None and recent_backgrounds[False] == recent_backgrounds[True]:
        failures.append("start Home with recent files: the page looks the same in both modes")


def main():
    return run_check(shoot_and_check, "shell-")


if __name__ == "__main__":
    sys.exit(main())
