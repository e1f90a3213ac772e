// How an export plugs into the viewer. One reading pass (run_export, in
// export_pass.h) reads the display file once, front to back, on one thread,
// and hands every
// page to an ExportSink as the caller's screen shows it: page_begin, then
// each row of the page in order, then page_end; begin comes before the
// first page and end after the last. A page's rows are those after its last
// "@CLS@", as the caller is left with them, so they are final when they
// arrive. The sink writes bytes to the ExportOutput it was made with and
// holds nothing but what it needs: memory stays the same whatever the file.
//
// A new format is a class derived from ExportSink in a file of its own
// (exports/FORMAT_export.cpp) with a make function, and one line in the table
// of viewer/export_formats.cpp: its option, a line for --help and the make
// function. The core does the rest for every format: the command line, FILE
// (a file or "-" for standard input), the board name, --page N, and OUT's
// rules (never the input, links, pipes and descriptors written through, a
// regular file replaced whole only when the export is complete).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "exports/export_output.h"
#include "exports/page_date.h"
#include "display/page_summary.h"
#include "exports/export_options.h"

// What every export may know about the run.
struct ExportContext {
    ExportOptions options;                  // what the command line asked of the format
    std::string title;                      // FILE's base name, or "standard input" for "-"
    std::optional<std::string> board_name;  // --board, or line 3 of the VARNOK.CFG beside FILE
    std::optional<int64_t> file_time;       // FILE's modification time (seconds since 1970), when it has one
    std::optional<uint64_t> page;           // --page N: the one page exported
};

struct PageInfo {
    uint64_t number = 0;             // 1 is the newest page: the first in the file
    uint64_t rows = 0;               // rows the page hands over
    std::optional<NewsDate> date;    // from the program's title line, when the page has one
    bool paused = false;             // the page ends with a pause line (not text after the last one)
    std::optional<PagePosition> pause;  // where its (last) pause code stands, when it has one
};

struct ExportTotals {
    uint64_t pages = 0;              // pages handed over
    uint64_t rows = 0;               // rows handed over, all pages together
    std::optional<NewsDate> newest;  // the date of the first page handed over, when it has one
};

class ExportSink {
public:
    virtual ~ExportSink() = default;
    virtual void begin() {}
    virtual void page_begin(const PageInfo& /*page*/) {}
    // 80 cells; a cell nothing was written to is a blank in 0x07.
    virtual void row(const ScreenRow& cells) = 0;
    virtual void page_end(const PageInfo& /*page*/) {}
    virtual void end(const ExportTotals& /*totals*/) {}
};

using MakeExport = std::unique_ptr<ExportSink> (*)(const ExportContext& context, ExportOutput& out);
