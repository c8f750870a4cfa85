#!/usr/bin/python3
"""Runs ui_gallery's chrome page on an X server (Xvfb, the xcb platform) in the light and the
dark mode, each with a tour pointing at the title bar and without it, and checks the shots: the
title bar's top rows have the bar's colour (the tour leaves its target undimmed), the brand
logo draws its tile at the bar's left, the tour's accent ring runs along the bar's lower edge,
its bubble shows, and the scrim darkens the page outside the ring.

usage: chrome_xvfb.py GALLERY
Exits 77 (skipped) when xvfb-run is not installed.
"""
import os
import sys

from PIL import ImageStat

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gui",
                                "widgets", "tests"))
from gallery_xvfb import run_check, shoot  # noqa: E402


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def near(a, b, tolerance=2):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def count(img, box, test):
    return sum(1 for c in img.crop(box).getdata() if test(c))


def mean(img, box):
    return sum(ImageStat.Stat(img.crop(box)).mean) / 3


def check(mode, tour, closed, bar, accent, surface, failures):
    w, h = tour.size
    if (w, h) != closed.size or w < 800 or h < 400:
        failures.append(f"{mode}: shots of {tour.size} and {closed.size}")
        return
    for name, img in (("tour", tour), ("closed", closed)):
        # The top rows across the middle of the bar, between its controls.
        top = count(img, (420, 0, 780, 4), lambda c: near(c, rgb(bar)))
        if top < 360 * 4 * 0.95:
            failures.append(f"{mode}, {name}: only {top} pixels of the top rows are {bar}")
        # The logo: 16 px at 14 px from the left, centred in the 40 px bar; its tile is blue.
        logo = count(img, (14, 12, 30, 28), lambda c: c[2] > c[0] + 40)
        if logo < 120:
            failures.append(f"{mode}, {name}: only {logo} logo pixels at the bar's left")
    ring = count(tour, (0, 40, w, 46), lambda c: near(c, rgb(accent), 40))
    if ring < w:
        failures.append(f"{mode}: only {ring} pixels of the accent ring {accent} under the bar")
    if count(closed, (0, 40, w, 46), lambda c: near(c, rgb(accent), 40)) > w // 10:
        failures.append(f"{mode}: the ring shows without a tour")
    bubble = count(tour, (410, 60, 690, 200), lambda c: near(c, rgb(surface), 3))
    if bubble < 20000:
        failures.append(f"{mode}: only {bubble} pixels of the bubble's {surface}")
    page, dimmed = mean(closed, (700, 300, 1000, 600)), mean(tour, (700, 300, 1000, 600))
    if not (dimmed < page * 0.8 and page - dimmed >= 8):
        failures.append(f"{mode}: the page outside the ring is {dimmed:.0f}, not dimmed from "
                        f"{page:.0f}")


def shoot_and_check(gallery, folder, failures):
    shots = {}
    for name, flags in (("light", []), ("light-closed", ["--closed"]), ("dark", ["--dark"]),
                        ("dark-closed", ["--dark", "--closed"])):
        shots[name] = shoot(gallery, ["--page", "chrome", *flags],
                            os.path.join(folder, name + ".png"))
    check("light", shots["light"], shots["light-closed"], "#f4f4f5", "#d70a0f", "#ffffff", failures)
    check("dark", shots["dark"], shots["dark-closed"], "#2a2a2d", "#cf3236", "#2a2a2e", failures)


def main():
    return run_check(shoot_and_check, "chrome-")


if __name__ == "__main__":
    sys.exit(main())
