#!/bin/sh
# Makes the built-in world outline from GSHHG 2.3.7 at low resolution (Debian gmt-gshhg-low)
# with GMT (Debian gmt): land is shoreline level 1 with Antarctica's ice front, lakes are
# level 2, borders the national boundaries. coast writes the shores cut into its bins, connect
# joins the pieces into rings again, simplify thins them to about 1/200 degree; the encoder
# (make_world_outline, over encode_world_outline) writes the block.
# Usage: make_world_outline.sh ENCODER OUT.bin
set -eu
encoder=$(realpath "$1")
out=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# GMT keeps its history and defaults in the working folder; nothing of the user's is read.
export GMT_USERDIR="$work" GMT_TMPDIR="$work"
gmt coast -Rd -Dl -A100+ai -M -W1/0.1p | gmt connect -T | gmt simplify -T0.005d > land.txt
gmt coast -Rd -Dl -A300+ai -M -W2/0.1p | gmt connect -T | gmt simplify -T0.005d > lakes.txt
gmt coast -Rd -Dl -M -N1 | gmt connect -T | gmt simplify -T0.005d > borders.txt
"$encoder" land.txt lakes.txt borders.txt "$out.tmp"
mv "$out.tmp" "$out"
