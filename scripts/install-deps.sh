#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and unpacks the ONNX Runtime
# library for the tests. A warm machine pays nothing: every package is checked with dpkg first.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
  # toolchain and test tools
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # base
  libfmt-dev libssl-dev librust-blake3-dev b3sum
  # settings, render, imageio
  liblz4-dev python3-lz4 libtbb-dev liblcms2-dev liblcms2-utils
  libjpeg62-turbo-dev libpng-dev libtiff-dev libwebp-dev libgif-dev libopenexr-dev
  libheif-dev libde265-dev libx265-dev libheif-examples
  zlib1g-dev libzstd-dev
  # catalogue, jobs, downloads
  libsqlite3-dev sqlite3 libtomlplusplus-dev libcurl4-openssl-dev libexpat1-dev
  libhowardhinnant-date-dev
  # text, document
  libharfbuzz-dev libfreetype-dev libicu-dev libfontconfig-dev libharfbuzz-bin
  libhyphen-dev hyphen-cs hyphen-nl hyphen-en-us hyphen-fr hyphen-de hyphen-hu hyphen-it
  hyphen-pl hyphen-sk hyphen-es
  libcairo2-dev libpolyclipping-dev libboost-dev librsvg2-dev
  fonts-dejavu-core fonts-noto-core unicode-data
  # gui
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libglib2.0-dev libasio-dev xvfb xauth
  # outside checks used by tests
  libimage-exiftool-perl imagemagick libtiff-tools webp libjpeg-turbo-progs qpdf poppler-utils
  python3 python3-onnx python3-fonttools python3-numpy python3-pil python3-jsonschema openssl

)

if [[ ${1:-} == --fuzz ]]; then
  # `make fuzz` only: a clang whose front end compiles our C++23 with libstdc++ 12.
  packages+=(clang-16 libclang-rt-16-dev)
fi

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
    echo "install-deps: warning: could not fetch onnxruntime-node@$ort_version; runtime tests will skip" >&2
  fi
fi
