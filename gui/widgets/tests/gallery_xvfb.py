#!/usr/bin/python3
"""Runs gui_widgets_gallery on an X server (Xvfb, the xcb platform) in the light and the dark
theme and checks the two screenshots: each shows something (not one flat colour), the page
has the theme's background, and the two modes differ.

usage: gallery_xvfb.py GALLERY
Exits 77 (skipped) when xvfb-run is not installed.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageStat


def shoot(gallery, flags, out):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    # Tests run in parallel and xvfb-run -a looks for a free display from its start number
    # on: two runs that look at once can pick the same one, so start at a random number and
    # try again when the server would not start.
    for attempt in range(3):
        server = str(random.randint(200, 4000))
        run = subprocess.run(["xvfb-run", "-a", "-n", server, gallery, *flags, "--screenshot", out],
                             env=env, timeout=180, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode == 0 and os.path.exists(out):
            return Image.open(out).convert("RGB")
        last = run.stdout
    sys.exit(f"{gallery} {' '.join(flags)} failed under Xvfb:\n{last}")


def brightness(rgb):
    return sum(rgb) / 3


def check(name, img, page_is_light, failures):
    w, h = img.size
    if w < 200 or h < 200:
        failures.append(f"{name}: the screenshot is only {w}x{h}")
        return
    colours = img.getcolors(maxcolors=w * h)
    if len(colours) < 16:
        failures.append(f"{name}: only {len(colours)} colours: the window is blank")
    page = brightness(img.getpixel((4, 4)))
    if page_is_light and page < 230 or not page_is_light and page > 60:
        failures.append(f"{name}: the page at (4, 4) is {img.getpixel((4, 4))}")
    # Text, switches and swatches: a good part of the window differs from the page colour.
    differing = sum(n for n, c in colours if abs(brightness(c) - page) > 40)
    if differing < w * h // 200:
        failures.append(f"{name}: only {differing} pixels stand out from the page")


def run_check(shoot_and_check, keep_prefix):
    """The frame every gallery check shares: the usage line, 77 when xvfb-run is missing, a
    temporary folder for the shots (copied to $UI_GALLERY_SHOTS, named keep_prefix + file, when
    that is set, so a person can look at them), and the failures printed. shoot_and_check(gallery,
    folder, failures) takes the shots into folder and appends what is wrong."""
    if len(sys.argv) != 2:
        sys.exit(sys.modules["__main__"].__doc__)
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        shoot_and_check(sys.argv[1], folder, failures)
        keep = os.environ.get("UI_GALLERY_SHOTS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for name in sorted(os.listdir(folder)):
                if name.endswith(".png"):
                    shutil.copy(os.path.join(folder, name), os.path.join(keep, keep_prefix + name))
    for f in failures:
        print(f)
    return 1 if failures else 0


def shoot_and_check(gallery, folder, failures):
    light = shoot(gallery, [], os.path.join(folder, "light.png"))
    dark = shoot(gallery, ["--dark"], os.path.join(folder, "dark.png"))
    menu = shoot(gallery, ["--dark", "--menu"], os.path.join(folder, "menu.png"))
    check("light", light, True, failures)
    check("dark", dark, False, failures)
    check("dark with a menu", menu, False, failures)
    if light.size != dark.size:
        failures.append(f"the modes' screenshots differ in size: {light.size} and {dark.size}")
    else:
        mean = ImageStat.Stat(ImageChops.difference(light, dark)).mean
        if sum(mean) / 3 < 40:
            failures.append(f"light and dark differ by {mean} on average only")
        # The open menu covers part of the page that is plain without it.
        changed = ImageChops.difference(dark, menu).convert("L").point(lambda v: 255 if v > 24 else 0)
        if ImageStat.Stat(changed).sum[0] / 255 < 2000:
            failures.append("the open menu changes almost nothing in the screenshot")


def main():
    return run_check(shoot_and_check, "widgets-")


if __name__ == "__main__":
    sys.exit(main())
