// Scans over DOS text in the read buffer that look at each byte once, a
// block of bytes at a time, so that a line or a run of lines costs little
// more than copying it.
#pragma once

#include <cstddef>

namespace text_scan {

inline constexpr char kCtrlZ = 0x1A;

// The first line feed, CR or Ctrl-Z in `size` bytes at `text`: the bytes
// where reading a line in text mode has something to do. `size` when none.
size_t find_line_stop(const char* text, size_t size);

// How many of the `size` bytes at `text`, which start a line, are whole
// lines that text mode gives back byte for byte: each ends in CR LF and
// holds no other CR or line feed and no Ctrl-Z. `first_change` is set to
// where the first byte that text mode would change stands (a lone CR or
// line feed, a Ctrl-Z), or to `size` when the bytes hold none.
size_t unchanged_lines(const char* text, size_t size, size_t& first_change);

}  // namespace text_scan
