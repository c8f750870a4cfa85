#!/usr/bin/python3
"""Runs app_view_shots on an X server (Xvfb, the xcb platform), once light and once dark; the
program checks each scene's pixels itself. The shots stay in the output folder for a person
to look at.

usage: view_shots_xvfb.py APP_VIEW_SHOTS OUT_FOLDER
Exits 77 (skipped) when xvfb-run is not installed.
"""
import os
import random
import shutil
import subprocess
import sys


def run(program, out, flags):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    # xvfb-run -a looks for a free display from its start number on; parallel runs that look at
    # once can take the same one, so start at a random number and try again when it would not.
    last = ""
    for _ in range(3):
        server = str(random.randint(200, 4000))
        done = subprocess.run(["xvfb-run", "-a", "-n", server, "-s", "-screen 0 1920x1200x24",
                               program, "--out", out, *flags],
                              env=env, timeout=300, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        last = done.stdout
        if "xvfb-run: error" not in last:
            print(last, end="")
            return done.returncode
    print(last, end="")
    return 1


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed")
        return 77
    program, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    status = 0
    for flags in ([], ["--dark"]):
        if run(program, out, flags) != 0:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
