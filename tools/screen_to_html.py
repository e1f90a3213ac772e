#!/usr/bin/env python3
"""Turns a terminal screen captured with `tmux capture-pane -e -p` into a
web page that shows it in its colours, one cell per character, for a
screenshot in headless Chromium (tools/make-pictures.sh).

usage: screen_to_html.py CAPTURE.txt OUT.html

Colours 0 to 15 are shown in the PC's VGA palette, 16 to 255 as xterm's
colour cube and greys, and 24-bit colours as they are.
"""
import html
import re
import sys

VGA = ["000000", "AA0000", "00AA00", "AA5500", "0000AA", "AA00AA", "00AAAA", "AAAAAA",
       "555555", "FF5555", "55FF55", "FFFF55", "5555FF", "FF55FF", "55FFFF", "FFFFFF"]   # ANSI order


def indexed(n):
    if n < 16:
        return VGA[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return "%02X%02X%02X" % (steps[n // 36], steps[n // 6 % 6], steps[n % 6])
    grey = 8 + (n - 232) * 10
    return "%02X%02X%02X" % (grey, grey, grey)


def apply_sgr(params, state):
    codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=None, bg=None, bold=False, reverse=False)
        elif c == 1:
            state["bold"] = True
        elif c == 22:
            state["bold"] = False
        elif c == 7:
            state["reverse"] = True
        elif c == 27:
            state["reverse"] = False
        elif 30 <= c <= 37:
            state["fg"] = c - 30
        elif 90 <= c <= 97:
            state["fg"] = c - 90 + 8
        elif 40 <= c <= 47:
            state["bg"] = c - 40
        elif 100 <= c <= 107:
            state["bg"] = c - 100 + 8
        elif c == 39:
            state["fg"] = None
        elif c == 49:
            state["bg"] = None
        elif c in (38, 48) and i + 1 < len(codes):
            key = "fg" if c == 38 else "bg"
            if codes[i + 1] == 5 and i + 2 < len(codes):
                state[key] = codes[i + 2]
                i += 2
            elif codes[i + 1] == 2 and i + 4 < len(codes):
                state[key] = "%02X%02X%02X" % tuple(codes[i + 2:i + 5])
                i += 4
        i += 1


def colour(value, default, bold=False):
    if value is None:
        return default
    if isinstance(value, str):
        return value
    if bold and value < 8:
        value += 8
    return indexed(value)


def main():
    capture, out = sys.argv[1], sys.argv[2]
    state = dict(fg=None, bg=None, bold=False, reverse=False)
    rows = []
    for line in open(capture, encoding="utf-8", errors="replace").read().split("\n")[:25]:
        cells = []
        for part in re.split(r"(\x1b\[[0-9;]*m)", line):
            if part.startswith("\x1b["):
                apply_sgr(part[2:-1], state)
                continue
            for ch in part:
                fg = colour(state["fg"], "AAAAAA", state["bold"])
                bg = colour(state["bg"], "000000")
                if state["reverse"]:
                    fg, bg = bg, fg
                cells.append((ch, fg, bg))
        cells = cells[:80] + [(" ", "AAAAAA", "000000")] * (80 - len(cells))
        rows.append(cells)
    rows += [[(" ", "AAAAAA", "000000")] * 80] * (25 - len(rows))
    body = []
    for cells in rows:
        spans, i = [], 0
        while i < 80:
            j = i
            while j < 80 and cells[j][1:] == cells[i][1:]:
                j += 1
            text = html.escape("".join(c[0] for c in cells[i:j]))
            spans.append('<span style="color:#%s;background:#%s">%s</span>' % (cells[i][1], cells[i][2], text))
            i = j
        body.append("".join(spans))
    with open(out, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><style>'
                'body{margin:0;padding:8px;background:#000}'
                'pre{margin:0;font:16px/19px "DejaVu Sans Mono",monospace}'
                '</style></head><body><pre>' + "\n".join(body) + "</pre></body></html>\n")


main()
