#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test Varnoke, then
# configures and builds it in build/. Safe to run again: it installs only
# missing packages and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

# ncurses-base and ncurses-term: the terminfo entries the terminal tests run
# the program under (linux, vt100, vt220, screen, tmux-256color, xterm-direct).
# dpkg-dev: dpkg-shlibdeps, with which the Debian package gets its Depends line.
# clang and its runtime libraries (libFuzzer) build the fuzz targets that
# tools/test.sh runs; the program itself is built with g++.
# libacl1-dev and libattr1-dev: a replaced newsletter or web page keeps its
# ACLs and extended attributes (dosfs/kept_attributes.cpp; docs/shared-boards.md).
# acl and attr: setfacl/getfacl and setfattr/getfattr, with which the
# shared-board test gives files ACLs and attributes and checks them.
# locales: the locale sources from which the editor test builds a Latin-1 and
# a CP437 locale (localedef), to type in a terminal that is not UTF-8.
# libansilove-dev: the library that draws varnok-view's --png pictures (the
# viewer alone links it); ansilove, its command, draws the --ansi export in
# the test that counts its rows. python3, python3-lxml and python3-pil: the viewer's
# tests parse its Atom feed with an XML parser and decode its pictures;
# python3-feedparser reads the feed as a feed reader does.
packages=(g++ cmake ninja-build libncurses-dev libgtest-dev tmux ncurses-base ncurses-term dpkg-dev clang libclang-rt-dev
          libacl1-dev libattr1-dev acl attr locales libansilove-dev ansilove python3 python3-lxml python3-pil
          python3-feedparser)
# file: CPack's Debian generator runs it on every packaged file to find the
# programs whose libraries dpkg-shlibdeps must look at.
packages+=(file)
# lintian: the package test checks the .deb with it.
packages+=(lintian)
# hyperfine and python3: bench/viewer_bench.sh times the exports with
# hyperfine and builds its display files with python3.
packages+=(hyperfine python3)
# Chromium is large, so only on request: VARNOKE_WITH_CHROMIUM=1 installs it
# for the test that compares the web page export's screenshot with the
# viewer's screen (it skips without it) and for tools/make-pictures.sh.
if [ "${VARNOKE_WITH_CHROMIUM:-0}" = 1 ]; then
    packages+=(chromium)
fi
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
