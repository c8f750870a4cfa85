#!/usr/bin/env bash
# Checks every tracked C and C++ file against .clang-format with the pinned clang-format, and
# names each file that differs. Changes nothing; `clang-format-16 -i FILE` mends one.
set -uo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-16}
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter is not installed (scripts/install-deps.sh --test installs it)" >&2
  exit 2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \
    \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print)
fi
# --dry-run -Werror reports "FILE:LINE:COL: error: code should be clang-formatted"; the files are
# checked in parallel batches and each differing one is named once.
mapfile -t differ < <(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 16 -P "$(nproc)" "$formatter" --dry-run -Werror 2>&1 >/dev/null |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if ((${#differ[@]})); then
  echo "check-format: these files differ from .clang-format (mend with $formatter -i):"
  printf '  %s\n' "${differ[@]}"
  exit 1
fi
echo "check-format: ${#files[@]} files match .clang-format"
