// The one reading pass behind every export: the display file read once,
// front to back, on the calling thread, each page scanned once and handed
// to an ExportSink (see export_sink.h) with its final rows. A page is held
// until its end, since a "@CLS@" anywhere in it clears what came before; a
// page longer than a few thousand rows goes on in an unnamed temporary
// file, so memory stays the same whatever the page's size, and standard
// input takes the same way as a file.
#pragma once

#include <cstdint>
#include <optional>

#include "display/display_scanner.h"
#include "exports/export_sink.h"

struct ExportPassResult {
    bool page_found = true;    // false: --page N named a page beyond the last
    uint64_t pages_seen = 0;   // pages read (all of the file, or up to the one asked for)
};

// Reads from the start of the scanner's file. With `only_page` (1 the
// newest, the first in the file), that page alone goes to the sink.
ExportPassResult run_export(DisplayScanner& scanner, ExportSink& sink, std::optional<uint64_t> only_page);
