#!/bin/sh
# Runs make_world_outline.sh twice into a temporary folder and compares both results with the
# committed block. Exits 77 when GMT or the GSHHG shorelines are missing.
# Usage: check_remake.sh ENCODER COMMITTED.bin
set -eu
command -v gmt >/dev/null 2>&1 || exit 77
[ -e /usr/share/gmt-gshhg/binned_GSHHS_l.nc ] || exit 77
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sh "$here/make_world_outline.sh" "$1" "$work/first.bin" >/dev/null
sh "$here/make_world_outline.sh" "$1" "$work/second.bin" >/dev/null
cmp "$work/first.bin" "$work/second.bin"
cmp "$work/first.bin" "$2"
