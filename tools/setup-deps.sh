#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test Varnoke, then
# configures and builds it in build/. Safe to run again: it installs only
# missing packages and rebuilds only what changed.
#   tools/setup-deps.sh               everything the tests and benchmarks need
#   tools/setup-deps.sh --build-only  only what building the programs needs
#                                     (tools/demo.sh), and only the programs
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
case "${1:-}" in
    "") ;;
    --build-only) build_only=1 ;;
    *) echo "usage: $0 [--build-only]" >&2; exit 2 ;;
esac

# What the build itself needs: the compiler and build tools, the libraries
# the programs link (ncurses, libacl and libattr, libansilove) and the
# terminfo entries the program's terminals need.
build_packages=(g++ cmake ninja-build libncurses-dev ncurses-base ncurses-term libacl1-dev libattr1-dev libansilove-dev)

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
# libansilove-dev: the library that draws varnok-view's --png pictures (its
# header for the build; the viewer opens the library only to draw); ansilove, its command, draws the --ansi export in
# the test that counts its rows. python3, python3-lxml and python3-pil: the viewer's
# tests parse its Atom feed with an XML parser and decode its pictures;
# python3-feedparser reads the feed as a feed reader does.
packages=("${build_packages[@]}" libgtest-dev tmux dpkg-dev clang libclang-rt-dev
          acl attr locales ansilove python3 python3-lxml python3-pil
          python3-feedparser)
# file: CPack's Debian generator runs it on every packaged file to find the
# programs whose libraries dpkg-shlibdeps must look at.
packages+=(file)
# lintian: the package test checks the .deb with it.
packages+=(lintian)
# molly-brown and gophernicus: the servers that the viewer's test serves its
# Gemini page and gophermap with; openssl makes that test's throw-away
# certificate for molly-brown's TLS.
packages+=(molly-brown gophernicus openssl)
# hyperfine and python3: bench/viewer_bench.sh times the exports with
# hyperfine and builds its display files with python3.
packages+=(hyperfine python3)
# binkd, crashmail and jamnntpd: the FTN network's own mailer, tosser and
# news server, with which tests/ftn/echomail_engines_test.sh carries a page
# as echomail from board to board and reads it back (crashwrite, of the
# crashmail package, writes the messages it posts in).
packages+=(binkd crashmail jamnntpd)
# Chromium is large, so only on request: VARNOKE_WITH_CHROMIUM=1 installs it
# for the test that compares the web page export's screenshot with the
# viewer's screen (it skips without it) and for tools/make-pictures.sh.
if [ "${VARNOKE_WITH_CHROMIUM:-0}" = 1 ]; then
    packages+=(chromium)
fi
if [ "$build_only" = 1 ]; then
    packages=("${build_packages[@]}")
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
    # Debian's gophernicus starts serving on port 70 as it installs; the
    # test runs its own on a loopback port, so a machine set up here does
    # not keep a gopher server open to the network.
    if [[ " ${missing[*]} " == *" gophernicus "* ]] && [ -d /run/systemd/system ]; then
        $SUDO systemctl disable --now gophernicus.socket >/dev/null 2>&1 || true
    fi
fi

# The tests and benchmarks are built unless only the programs are asked for
# (the setting stays in build/ until the next run of this script says).
with_tests=$([ "$build_only" = 1 ] && echo OFF || echo ON)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNOKE_BUILD_TESTS="$with_tests" -DVARNOKE_BUILD_BENCH="$with_tests" >/dev/null
ninja -C build
