#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test Varnoke, then
# configures and builds it in build/. Safe to run again: it installs only
# missing packages and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang and its runtime libraries (libFuzzer) build the fuzz targets that
# tools/test.sh runs; the program itself is built with g++.
packages=(g++ cmake ninja-build libncurses-dev libgtest-dev tmux clang libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build
