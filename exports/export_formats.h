// Every export format of the viewer, in one table: the command line, --help
// and the export itself are driven from it (see export_sink.h for how a
// format plugs in).
#pragma once

#include <span>
#include <string_view>

#include "exports/export_sink.h"

struct ExportFormat {
    std::string_view option;   // "--ansi": takes OUT, then FILE
    std::string_view help;     // one line for --help, after "--FORMAT OUT"
    MakeExport make;
    unsigned accepts = 0;      // export_option flags that go with it
    unsigned needs = 0;        // export_option flags it cannot do without
};

std::span<const ExportFormat> export_formats();

// The format whose option is `option`; null when none.
const ExportFormat* find_export_format(std::string_view option);
