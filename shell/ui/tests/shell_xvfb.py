#!/usr/bin/python3
"""Runs shell_gallery on an X server (Xvfb, the xcb platform) and checks the shots.

The About box, light and dark: a dialog surface in the middle of the window, the brand
logo's blue-violet tile 64 px square at its top, and below it two centred lines of text (the
name and the version line) in the dialog's text colours, the modes' surfaces differing.
The search field, light and dark, focused: one box only (the input draws no border, ring or
fill inside the row). With "crop wh" typed, the field holds text in the full text colour and
the list keeps the four entries the query finds; left empty, the placeholder shows from the
input's left edge in the magnifier's hint colour and nothing stronger, and the list shows all
eight entries.

The settings window on each of its pages, light and dark, and narrow (compact): the page
column in the theme's "sidebar.background" and as wide as the mode asks (200 or 52 px), the
shown page's item in "sidebar.accent.background", ink in the page title, in the rows and in
the column, and the light and dark shots differing.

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


def ink(c, background):
    """How far a grey pixel stands from the background; coloured pixels (the caret in the
    accent colour) count as none, since both text colours are greys."""
    if max(c[:3]) - min(c[:3]) > 40:
        return 0
    return abs(brightness(c) - brightness(background))


def check_search(name, img, bounds, dark, typed, failures):
    field = element(bounds, "search")
    field_input = next((e for e in bounds if e["id"].split("/")[-1].startswith("input[")), None)
    if field is None or field_input is None:
        failures.append(f"{name}: no search field with an input in it")
        return
    x0, y0, x1, y1 = box(field)
    ix0, _, ix1, _ = box(field_input)
    if y1 - y0 != 32:
        failures.append(f"{name}: the field is {y1 - y0} px high")
    background = img.getpixel((x1 - 4, (y0 + y1) // 2))
    if dark and brightness(background) > 80 or not dark and brightness(background) < 200:
        failures.append(f"{name}: the field's background is {background}")
    # The magnifier (after 10 of padding and the border) is drawn in the hint colour, which
    # the placeholder shares: its strongest pixel is the measure for both.
    hint = max(ink(img.getpixel((x, y)), background)
               for y in range(y0 + 8, y1 - 8) for x in range(x0 + 11, x0 + 27))
    if hint < 80:
        failures.append(f"{name}: the magnifier stands only {hint} from the row")
    # The input box: the typed text in the full text colour, or the placeholder in the hint
    # colour, starting at the box's left edge.
    pixels = [(x, ink(img.getpixel((x, y)), background))
              for y in range(y0 + 4, y1 - 4) for x in range(ix0, ix1)]
    strongest = max(v for _, v in pixels)
    if typed:
        full = sum(1 for _, v in pixels if v > hint + 25)
        if full < 60:
            failures.append(f"{name}: only {full} pixels of typed text beyond the hint colour")
    else:
        shown = [x for x, v in pixels if v > hint * 0.7]
        if len(shown) < 60:
            failures.append(f"{name}: only {len(shown)} pixels of placeholder in the empty field")
        elif min(shown) - ix0 > 3:
            failures.append(f"{name}: the placeholder starts {min(shown) - ix0} px into the input")
        if strongest > hint + 15:
            failures.append(f"{name}: the empty field holds ink ({strongest}) beyond the hint "
                            f"colour ({hint})")
    # One box only: the row's. Above and below the text, and right of it up to the row's
    # padding, the input shows the row's own background: no border, focus ring or fill of
    # its own.
    band = [(x, y) for y in (*range(y0 + 2, y0 + 6), *range(y1 - 6, y1 - 2))
            for x in range(ix0 - 2, ix1 + 2)]
    band += [(x, y) for y in range(y0 + 2, y1 - 2) for x in range(ix1 - 3, ix1 + 2)]
    inner = [(x, y) for x, y in band
             if max(abs(a - b) for a, b in zip(img.getpixel((x, y)), background)) > 6]
    if inner:
        x, y = inner[0]
        failures.append(f"{name}: {len(inner)} pixels of a box inside the row, the first at "
                        f"({x}, {y}): {img.getpixel((x, y))}")
    rows = sum(1 for e in bounds if e["id"].split("/")[-1].startswith("result["))
    expected = 4 if typed else 8
    if rows != expected:
        failures.append(f"{name}: {rows} results listed, not {expected}")
    first = element(bounds, "result[0]")
    if first is not None and first["y"] < y1:
        failures.append(f"{name}: the first result overlaps the field")


def near(c, want, tolerance=4):
    return max(abs(a - b) for a, b in zip(c[:3], want)) <= tolerance


def ink_count(img, e, background, threshold=60):
    x0, y0, x1, y1 = box(e)
    return sum(1 for y in range(y0, y1) for x in range(x0, x1)
               if abs(brightness(img.getpixel((x, y))) - brightness(background)) > threshold)


def check_settings(name, img, bounds, colours, page, compact, failures):
    if len(set(img.getdata())) < 20:
        failures.append(f"{name}: the shot is nearly blank")
    nav = element(bounds, "settings-nav")
    body = element(bounds, "settings-body")
    if nav is None or body is None:
        failures.append(f"{name}: no page column or body")
        return None
    want = 52 if compact else 200
    if abs(nav["w"] - want) > 0.5:
        failures.append(f"{name}: the column is {nav['w']} px wide, not {want}")
    x0, y0, x1, y1 = box(nav)
    column = img.getpixel(((x0 + x1) // 2, y1 - 8))
    if not near(column, colours["sidebar.background"]):
        failures.append(f"{name}: the column is {column}, not {colours['sidebar.background']}")
    item = element(bounds, "settings-" + page)
    if item is None:
        failures.append(f"{name}: no item settings-{page}")
    else:
        ix0, iy0, ix1, iy1 = box(item)
        selected = img.getpixel((ix0 + 3, (iy0 + iy1) // 2))
        if not near(selected, colours["sidebar.accent.background"]):
            failures.append(f"{name}: the shown page's item is {selected}, not "
                            f"{colours['sidebar.accent.background']}")
    about = element(bounds, "settings-About")
    if page != "About" and about is not None and ink_count(img, about, column, 40) < 20:
        failures.append(f"{name}: no ink in the column's About item")
    title = element(bounds, "settings-page-title")
    rows = element(bounds, "settings-rows")
    for part, e in (("the page title", title), ("the rows", rows)):
        if e is None:
            failures.append(f"{name}: no {part}")
        elif ink_count(img, e, colours["background"]) < 40:
            failures.append(f"{name}: no ink in {part}")
    return column


def shoot_settings(gallery, folder, failures):
    columns = {}
    for page in ("General", "Appearance", "Models", "About", "Library"):
        for mode, flags in (("light", []), ("dark", ["--dark"])):
            for compact in ((False, True) if page == "General" else (False,)):
                name = f"settings-{page}-{mode}" + ("-compact" if compact else "")
                colours_file = os.path.join(folder, name + ".colours.json")
                extra = ["--compact"] if compact else []
                img, bounds = shoot_with_bounds(
                    gallery, ["--view", "settings", "--page", page, *flags, *extra, "--colours",
                              colours_file], folder, name)
                with open(colours_file) as f:
                    colours = json.load(f)
                columns[name] = check_settings(name, img, bounds, colours, page, compact, failures)
    for page in ("General", "Appearance", "Models", "About", "Library"):
        light, dark = columns[f"settings-{page}-light"], columns[f"settings-{page}-dark"]
        if light is not None and light == dark:
            failures.append(f"settings {page}: the column looks the same in both modes")


def shoot_and_check(gallery, folder, failures):
    shoot_settings(gallery, folder, failures)
    surfaces = {}
    for name, flags, dark in (("about-light", [], False), ("about-dark", ["--dark"], True)):
        img, bounds = shoot_with_bounds(gallery, ["--page", "about", *flags], folder, name)
        surfaces[name] = check_about(name, img, bounds, dark, failures)
    if surfaces["about-light"] == surfaces["about-dark"]:
        failures.append("the About box looks the same in both modes")
    for name, flags, dark, typed in (("search-light", [], False, True),
                                     ("search-dark", ["--dark"], True, True),
                                     ("search-empty", ["--type", ""], False, False),
                                     ("search-empty-dark", ["--type", "", "--dark"], True, False)):
        img, bounds = shoot_with_bounds(gallery, ["--page", "search", *flags], folder, name)
        check_search(name, img, bounds, dark, typed, failures)


def main():
    return run_check(shoot_and_check, "shell-")


if __name__ == "__main__":
    sys.exit(main())
