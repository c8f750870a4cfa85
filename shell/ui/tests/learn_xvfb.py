#!/usr/bin/python3
"""Runs shell_gallery --view learn on an X server (Xvfb, the xcb platform) for the guide list,
a page-wide article and a side-panel article, light and dark, and checks the shots: each shows
something, the guide pictures are drawn (coloured pixels where the theme has only greys), the
view's own elements are laid out, and the two modes differ.

usage: learn_xvfb.py GALLERY
Exits 77 (skipped) when xvfb-run is not installed.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "gui", "widgets", "tests"))
from gallery_xvfb import run_check, shoot  # noqa: E402

# Each shot: its flags, the elements it lays out, and how many picture pixels it shows at least
# (the list: thirteen cards; an article: its one picture).
SHOTS = {
    "list": ([], ["learn-panel", "import", "export", "crop", "spots"], 13 * 60 * 40),
    "wide": (["--guide", "crop"], ["learn-article", "learn-back", "learn-show-me", "learn-previous",
                                   "learn-next", "aside-crop", "aside-spots"], 200 * 120),
    "side": (["--side", "--guide", "tour"], ["learn-column", "learn-article", "learn-back",
                                             "learn-show-me"], 200 * 120),
}


def element(bounds, name):
    for e in bounds:
        if e["id"] == name or e["id"].endswith("/" + name):
            return e
    return None


def inside(e, x, y):
    return e is not None and e["x"] <= x < e["x"] + e["w"] and e["y"] <= y < e["y"] + e["h"]


def check_shot(name, img, bounds, ids, pictures, failures):
    w, h = img.size
    colours = img.getcolors(maxcolors=w * h)
    if len(colours) < 16:
        failures.append(f"{name}: only {len(colours)} colours: the window is blank")
    for wanted in ids:
        if element(bounds, wanted) is None:
            failures.append(f"{name}: no {wanted}")
    # The pictures are the only strongly coloured pixels, apart from the accent button.
    button = element(bounds, "learn-show-me")
    coloured = sum(1 for y in range(0, h, 2) for x in range(0, w, 2)
                   if max(img.getpixel((x, y))) - min(img.getpixel((x, y))) > 40
                   and not inside(button, x, y)) * 4
    if coloured < pictures:
        failures.append(f"{name}: only {coloured} pixels of guide pictures, not {pictures}")
    return img.getpixel((w - 4, h - 4))


def shoot_and_check(gallery, folder, failures):
    for shot, (flags, ids, pictures) in SHOTS.items():
        corners = {}
        for dark in (False, True):
            name = f"learn-{shot}-{'dark' if dark else 'light'}"
            bounds_file = os.path.join(folder, name + ".json")
            args = ["--view", "learn", *flags, "--bounds", bounds_file]
            if dark:
                args.append("--dark")
            img = shoot(gallery, args, os.path.join(folder, name + ".png"))
            with open(bounds_file) as f:
                bounds = json.load(f)
            corners[dark] = check_shot(name, img, bounds, ids, pictures, failures)
        if corners[False] == corners[True]:
            failures.append(f"learn {shot}: the view looks the same in both modes")


def main():
    return run_check(shoot_and_check, "shell-")


if __name__ == "__main__":
    sys.exit(main())
