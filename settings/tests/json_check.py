"""Reads settings texts with Python's json module and compares each with its value tree.

Usage: json_check.py DIR COUNT. DIR holds N.text (settings_to_json) and N.tree (the value tree
written by the generic compact writer) for N in 0..COUNT-1. Members of the settings record hold
32-bit floats, so their text must read back as the 32-bit float whose exact widening the tree
holds; top-level members after the known ones are stored JSON values and must match exactly.
"""
import json
import struct
import sys

KNOWN = {
    "black_white", "white_balance", "temperature", "tint", "exposure", "contrast",
    "highlights", "shadows", "whites", "blacks", "texture", "clarity", "dehaze", "vibrance",
    "saturation", "curve", "hsl", "bw_mix", "grading", "calibration", "detail", "lens",
    "transform", "crop", "orientation", "effects", "masks", "spots",
}


def reject_constant(name):
    raise ValueError("non-standard constant " + name)


def load(raw):
    if raw.startswith(b"\xef\xbb\xbf"):
        raise ValueError("byte-order mark")
    text = raw.decode("utf-8")  # strict: invalid UTF-8 fails
    return text, json.loads(text, parse_constant=reject_constant)


def no_whitespace(text):
    in_string = escaped = False
    for ch in text:
        if in_string:
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
        elif ch in " \t\r\n":
            return False
    return True


def bits64(x):
    return struct.pack("<d", x)


def same(a, b, exact, path):
    if type(a) is not type(b):
        raise AssertionError(f"{path}: {type(a).__name__} in text, {type(b).__name__} in tree")
    if isinstance(a, float):
        want = a if exact else struct.unpack("<f", struct.pack("<f", a))[0]
        if bits64(want) != bits64(b):
            raise AssertionError(f"{path}: text {a!r} is not tree {b!r}")
    elif isinstance(a, list):
        if len(a) != len(b):
            raise AssertionError(f"{path}: {len(a)} elements in text, {len(b)} in tree")
        for i, (x, y) in enumerate(zip(a, b)):
            same(x, y, exact, f"{path}[{i}]")
    elif isinstance(a, dict):
        if list(a) != list(b):
            raise AssertionError(f"{path}: keys {list(a)} in text, {list(b)} in tree")
        for k in a:
            same(a[k], b[k], exact, f"{path}.{k}")
    elif a != b:
        raise AssertionError(f"{path}: {a!r} in text, {b!r} in tree")


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    for n in range(count):
        with open(f"{folder}/{n}.text", "rb") as f:
            text, doc = load(f.read())
        with open(f"{folder}/{n}.tree", "rb") as f:
            _, tree = load(f.read())
        if not no_whitespace(text):
            raise AssertionError(f"sample {n}: whitespace between tokens")
        if not isinstance(doc, dict) or list(doc)[:28] != list(tree)[:28]:
            raise AssertionError(f"sample {n}: top-level members differ")
        try:
            if list(doc) != list(tree):
                raise AssertionError(f"keys {list(doc)} in text, {list(tree)} in tree")
            for k in doc:
                same(doc[k], tree[k], k not in KNOWN, k)
        except AssertionError as e:
            raise AssertionError(f"sample {n}: {e}") from None
    print(f"checked {count}")


if __name__ == "__main__":
    main()
