#!/usr/bin/env bash
# Installs the Debian packages the program needs to build and run; --test adds the test tools and
# unpacks the ONNX Runtime library for the tests, --bench the benchmark library, --fuzz the fuzzing
# toolchain, --world-outline the tools the map's built-in outline is made with. A warm machine
# pays nothing: every package is checked with dpkg first.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

# What the program needs to build and run (`make run`).
packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # base
  libfmt-dev libssl-dev librust-blake3-dev
  # settings, render, imageio
  liblz4-dev libtbb-dev liblcms2-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev libwebp-dev libgif-dev libopenexr-dev
  libheif-dev libde265-dev libx265-dev
  zlib1g-dev libzstd-dev
  # catalogue, jobs, downloads
  libsqlite3-dev libtomlplusplus-dev libcurl4-openssl-dev libexpat1-dev
  libhowardhinnant-date-dev
  # text, document
  libharfbuzz-dev libfreetype-dev libicu-dev libfontconfig-dev
  libhyphen-dev hyphen-cs hyphen-nl hyphen-en-us hyphen-fr hyphen-de hyphen-hu hyphen-it
  hyphen-pl hyphen-sk hyphen-es
  libcairo2-dev libpolyclipping-dev libboost-dev librsvg2-dev
  fonts-dejavu-core fonts-noto-core
  # gui
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libglib2.0-dev libasio-dev
)

want_tests=0
for arg in "$@"; do
  case $arg in
    --test)
      want_tests=1
      packages+=(
        libgtest-dev libgmock-dev
        # the pinned formatter `make test` checks the tree with
        clang-format-16
        # outside checks used by tests
        sqlite3 b3sum python3-lz4 liblcms2-utils libheif-examples libharfbuzz-bin unicode-data
        xvfb xauth
        libimage-exiftool-perl imagemagick libtiff-tools webp libjpeg-turbo-progs qpdf
        poppler-utils python3 python3-onnx python3-fonttools python3-numpy python3-pil openssl
        python3-jsonschema
        # renders the application's icons in their test
        librsvg2-bin
        # the map projections' check against PROJ (cs2cs)
        proj-bin
      )
      # The bridge-mode tests drive the program with the official MCP client, a Node package.
      command -v node >/dev/null || packages+=(nodejs npm)
      ;;
    --bench) packages+=(libbenchmark-dev) ;;
    # `make world-outline` only: GMT and the GSHHG shorelines the map's outline is made from.
    --world-outline) packages+=(gmt gmt-gshhg-low) ;;
    # `make fuzz` only: a clang whose front end compiles our C++23 with libstdc++ 12, and
    # fontTools, with which the text targets' seed writer makes its fonts as the tests do.
    --fuzz) packages+=(libgtest-dev clang-16 libclang-rt-16-dev python3 python3-fonttools) ;;
    *) echo "install-deps: unknown option $arg (known: --test, --bench, --fuzz, --world-outline)" >&2; exit 2 ;;
  esac
done

# One dpkg query for all: "install ok installed" is the only state that means usable.
declare -A installed=()
while read -r name status; do
  [[ $status == "install ok installed" ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ -n ${installed[$p]:-} ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

((want_tests)) || exit 0

# ONNX Runtime for the tests: the library file only, from the npm package, without running
# any install script of the package (it would reach outside the registry).
ort_version=1.30.0
cache=${ZV_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zorv-vantorra}
ort_dir=$cache/onnxruntime-$ort_version
ort_lib=$ort_dir/libonnxruntime.so.1
if [[ ! -s $ort_lib ]] && command -v npm >/dev/null; then
  mkdir -p "$ort_dir"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if (cd "$work" && npm pack --silent "onnxruntime-node@$ort_version" >/dev/null 2>&1); then
    tar -xzf "$work"/onnxruntime-node-*.tgz -C "$work" package/bin/napi-v6/linux/x64/libonnxruntime.so.1
    mv "$work/package/bin/napi-v6/linux/x64/libonnxruntime.so.1" "$ort_lib.tmp"
    mv "$ort_lib.tmp" "$ort_lib"
  else
    echo "install-deps: warning: could not fetch onnxruntime-node@$ort_version; the runtime tests skip, or fail under CI" >&2
  fi
fi

# The official MCP client for the bridge-mode tests, installed into the cache without running
# any install script of its dependencies.
sdk_version=1.32.2
sdk_dir=$cache/mcp-sdk-$sdk_version
if [[ ! -s $sdk_dir/node_modules/@modelcontextprotocol/sdk/package.json ]] && command -v npm >/dev/null; then
  if ! npm install --prefix "$sdk_dir" --ignore-scripts --no-audit --no-fund --silent \
      "@modelcontextprotocol/sdk@$sdk_version" >/dev/null 2>&1; then
    echo "install-deps: warning: could not install @modelcontextprotocol/sdk@$sdk_version; the MCP client tests skip, or fail under CI" >&2
  fi
fi
