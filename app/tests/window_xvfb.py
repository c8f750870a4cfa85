#!/usr/bin/python3
"""Starts the real zorv-vantorra on an X server (Xvfb, 1600 x 1000, the xcb platform) with a
temporary HOME and two photos named on the command line (the first start makes the default
library and imports them), grabs the whole screen with ImageMagick's `import -window root` once the window
is up, ends the program by its process id and checks the shot: the window's title bar holds its
#f4f4f5 and dark text pixels, and the body below it is not blank.

usage: window_xvfb.py PROGRAM
Exits 77 (skipped) when xvfb-run or import is not installed (1 under CI).
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image

SCREEN = (1600, 1000)
WINDOW = (1440, 900)


def window_box():
    left = (SCREEN[0] - WINDOW[0]) // 2
    top = (SCREEN[1] - WINDOW[1]) // 2
    return left, top, left + WINDOW[0], top + WINDOW[1]


def count(img, box, test):
    return sum(1 for c in img.crop(box).getdata() if test(c))


def near(c, rgb, tolerance=2):
    return all(abs(x - y) <= tolerance for x, y in zip(c, rgb))


def inner(program, out, home):
    """Runs inside xvfb-run: the program, the shot, the end by pid."""
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"), QT_QPA_PLATFORM="xcb")
    env.pop("XDG_RUNTIME_DIR", None)
    photos = []
    for i, colour in enumerate(((200, 80, 40), (40, 120, 200))):
        path = os.path.join(home, f"harbour-{i + 1}.jpg")
        Image.new("RGB", (64, 48), colour).save(path, "JPEG")
        photos.append(path)
    os.makedirs(os.path.join(home, "Pictures"), exist_ok=True)
    proc = subprocess.Popen([program, *photos], env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    left, top, right, _ = window_box()
    shot = None
    try:
        deadline = time.monotonic() + 90
        while time.monotonic() < deadline:
            time.sleep(1)
            if proc.poll() is not None:
                print(f"the program ended by itself with {proc.returncode}")
                return 1
            if subprocess.run(["import", "-window", "root", out]).returncode != 0:
                continue
            shot = Image.open(out).convert("RGB")
            # Up once the bar's colour runs across its middle and the imported rows show.
            if count(shot, (left + 400, top + 2, right - 400, top + 6),
                     lambda c: near(c, (0xf4, 0xf4, 0xf5))) > 500 and \
                    count(shot, (left, top + 48, right, top + 200), lambda c: sum(c) / 3 < 120) > 20:
                time.sleep(2)
                subprocess.run(["import", "-window", "root", out], check=True)
                return 0
        print("the window did not come up within 90 s")
        return 1
    finally:
        os.kill(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.kill(proc.pid, signal.SIGKILL)
            proc.wait()


def check(img, failures):
    if img.size != SCREEN:
        failures.append(f"the screen is {img.size}, not {SCREEN}")
        return
    left, top, right, bottom = window_box()
    bar = (left, top, right, top + 40)
    bar_fill = count(img, bar, lambda c: near(c, (0xf4, 0xf4, 0xf5)))
    if bar_fill < WINDOW[0] * 40 // 3:
        failures.append(f"only {bar_fill} pixels of the title bar are #f4f4f5")
    dark = count(img, bar, lambda c: sum(c) / 3 < 90)
    if dark < 40:
        failures.append(f"only {dark} dark text pixels in the title bar")
    body = img.crop((left, top + 48, right, bottom))
    colours = body.getcolors(maxcolors=body.size[0] * body.size[1])
    if len(colours) < 8:
        failures.append(f"the body has only {len(colours)} colours: it is blank")
    outside = img.getpixel((10, 10))
    if sum(outside) / 3 > 40:
        failures.append(f"outside the window the screen is {outside}: the window is not centred")


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--inner":
        return inner(sys.argv[2], sys.argv[3], sys.argv[4])
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for tool in ("xvfb-run", "import"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed")
            return 1 if os.environ.get("CI") not in (None, "", "0", "false") else 77
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "window.png")
        home = os.path.join(folder, "home")
        os.makedirs(home)
        for attempt in range(3):
            server = str(random.randint(200, 4000))
            run = subprocess.run(
                ["xvfb-run", "-a", "-n", server, "-s", f"-screen 0 {SCREEN[0]}x{SCREEN[1]}x24",
                 sys.executable, os.path.abspath(__file__), "--inner", sys.argv[1], out, home],
                timeout=240, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            if run.returncode == 0 and os.path.exists(out):
                break
        else:
            print(run.stdout)
            return 1
        check(Image.open(out).convert("RGB"), failures)
        keep = os.environ.get("UI_GALLERY_SHOTS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            shutil.copy(out, os.path.join(keep, "app-window.png"))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
