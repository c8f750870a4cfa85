#!/usr/bin/python3
"""Runs ui_gallery on an X server (Xvfb, the xcb platform) in the light mode, the dark mode and
in German, each with its menu, the overflow row's popover and a sticky toast open, and in both
modes with them closed. It checks each screenshot: it shows something (not one flat colour),
the page has the palette's background, the primary buttons have the brand's accent, and the
shots differ where they should: the open popovers change the top of the right-hand column, and
the sticky toast brings its red border and its dark card.

usage: gallery_xvfb.py GALLERY
Exits 77 (skipped) when xvfb-run is not installed.
"""
import os
import sys

from PIL import ImageChops, ImageStat

# The component library's gallery check knows how to start a program under Xvfb.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "gui",
                                "widgets", "tests"))
from gallery_xvfb import run_check, shoot  # noqa: E402


def near(a, b, tolerance=2):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def count(img, colour, tolerance=2):
    return sum(n for n, c in img.getcolors(maxcolors=img.size[0] * img.size[1])
               if near(c, rgb(colour), tolerance))


def changed(a, b, box, threshold=8):
    diff = ImageChops.difference(a.crop(box), b.crop(box)).convert("L")
    return sum(1 for v in diff.getdata() if v > threshold)


def check_popups(mode, opened, closed, card, failures):
    """The open shot against the closed one of the same mode."""
    if opened.size != closed.size:
        failures.append(f"{mode}: the open and closed shots differ in size")
        return
    w, h = opened.size
    # The menu and the popover open at the top of the right-hand column.
    popups = changed(opened, closed, (int(w * 0.6), 0, w, int(h * 0.35)))
    if popups < 4000:
        failures.append(f"{mode}: the open menu and popover change only {popups} pixels")
    # The sticky toast: a 1 px border of #ff6b62 round a card of its own colour.
    border = count(opened, "#ff6b62") - count(closed, "#ff6b62")
    if border < 500:
        failures.append(f"{mode}: only {border} more pixels of the toast's border #ff6b62")
    filled = count(opened, card) - count(closed, card)
    if filled < 8000:
        failures.append(f"{mode}: only {filled} more pixels of the toast's card {card}")


def check(name, img, page, primary, failures):
    w, h = img.size
    if w < 400 or h < 300:
        failures.append(f"{name}: the screenshot is only {w}x{h}")
        return
    colours = img.getcolors(maxcolors=w * h)
    if len(colours) < 64:
        failures.append(f"{name}: only {len(colours)} colours: the window is blank")
    if not near(img.getpixel((4, 4)), rgb(page)):
        failures.append(f"{name}: the page at (4, 4) is {img.getpixel((4, 4))}, not {page}")
    # Three primary buttons and the icon button fill most of it: thousands of pixels.
    accent = sum(n for n, c in colours if near(c, rgb(primary)))
    if accent < 3000:
        failures.append(f"{name}: only {accent} pixels have the primary colour {primary}")
    differing = sum(n for n, c in colours if not near(c, rgb(page), 24))
    if differing < w * h // 50:
        failures.append(f"{name}: only {differing} pixels stand out from the page")


def shoot_and_check(gallery, folder, failures):
    light = shoot(gallery, [], os.path.join(folder, "light.png"))
    dark = shoot(gallery, ["--dark"], os.path.join(folder, "dark.png"))
    german = shoot(gallery, ["--lang", "de"], os.path.join(folder, "de.png"))
    light_closed = shoot(gallery, ["--closed"], os.path.join(folder, "light-closed.png"))
    dark_closed = shoot(gallery, ["--dark", "--closed"],
                        os.path.join(folder, "dark-closed.png"))
    check("light", light, "#fbfbfc", "#d70a0f", failures)
    check("dark", dark, "#1b1b1e", "#cf3236", failures)
    check("German", german, "#fbfbfc", "#d70a0f", failures)
    check("light, closed", light_closed, "#fbfbfc", "#d70a0f", failures)
    check("dark, closed", dark_closed, "#1b1b1e", "#cf3236", failures)
    check_popups("light", light, light_closed, "#1f1f22", failures)
    check_popups("dark", dark, dark_closed, "#2f2f33", failures)
    if light.size != dark.size or light.size != german.size:
        failures.append(f"the screenshots differ in size: {light.size}, {dark.size}, {german.size}")
    else:
        mean = ImageStat.Stat(ImageChops.difference(light, dark)).mean
        if sum(mean) / 3 < 40:
            failures.append(f"light and dark differ by {mean} on average only")
        # German labels are longer: the button rows change, the page colour does not.
        changed = ImageChops.difference(light, german).convert("L").point(
            lambda v: 255 if v > 24 else 0)
        if ImageStat.Stat(changed).sum[0] / 255 < 1500:
            failures.append("the German gallery looks like the English one")


def main():
    return run_check(shoot_and_check, "")


if __name__ == "__main__":
    sys.exit(main())
