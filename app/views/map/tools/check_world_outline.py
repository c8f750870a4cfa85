#!/usr/bin/env python3
"""Reads a world outline block on its own (without the program's decoder) and prints, per
layer, the line and point counts and the first and last points in world units, one layer a
line: "LINES POINTS X0 Y0 X1 Y1". Exits 1 when the block breaks the format or its limits, or
a land or lake ring has fewer than three points (it could not be closed)."""
import math
import sys

MAX_LINES = 100_000
MAX_POINTS = 4_000_000
LIMIT = 85.0511287798066
LIMIT_RAD = 1.484422229748708
D2R = 0.017453292519943295


class Broken(Exception):
    pass


def unsigned(data, at):
    value = 0
    for i in range(10):
        if at >= len(data):
            raise Broken("truncated number")
        byte = data[at]
        at += 1
        if i == 9 and (byte & 0x7F) > 1:
            raise Broken("number past 63 bits")
        value |= (byte & 0x7F) << (7 * i)
        if not byte & 0x80:
            return value, at
    raise Broken("number longer than 10 bytes")


def signed(n):
    return (n >> 1) ^ -(n & 1)


def project(lon, lat):
    phi = LIMIT_RAD if lat > LIMIT else max(lat, -LIMIT) * D2R
    x = 1.0 if lon > 180 else (max(lon, -180.0) + 180.0) / 360.0
    y = (math.log(math.tan(phi) + 1.0 / math.cos(phi)) / -math.pi + 1.0) * 0.5
    return x, y


def main(path):
    data = open(path, "rb").read()
    at = 0
    lines_total = points_total = 0
    for layer in range(3):
        lines, at = unsigned(data, at)
        lines_total += lines
        if lines_total > MAX_LINES:
            raise Broken("too many lines")
        points = 0
        first = last = None
        for _ in range(lines):
            n, at = unsigned(data, at)
            points_total += n
            points += n
            if points_total > MAX_POINTS:
                raise Broken("too many points")
            if layer < 2 and n < 3:
                raise Broken("a ring of fewer than three points")
            x = y = 0
            for _ in range(n):
                dx, at = unsigned(data, at)
                dy, at = unsigned(data, at)
                x += signed(dx)
                y += signed(dy)
                if not (-(2**63) <= x < 2**63 and -(2**63) <= y < 2**63):
                    raise Broken("total overflows")
                p = project(x / 200.0, y / 200.0)
                if first is None:
                    first = p
                last = p
        first = first or (0.0, 0.0)
        last = last or (0.0, 0.0)
        print(f"{lines} {points} {first[0]!r} {first[1]!r} {last[0]!r} {last[1]!r}")


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except Broken as e:
        print(f"check_world_outline: {e}", file=sys.stderr)
        sys.exit(1)
