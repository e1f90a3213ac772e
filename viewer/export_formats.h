// Every export format of the viewer, in one table: the command line, --help
// and the export itself are driven from it (see export_sink.h for how a
// format plugs in).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "exports/export_sink.h"

struct ExportFormat {
    std::string_view option;   // "--ansi": takes OUT, then FILE; a package's "--for NAME"
    std::string_view help;     // one line for --help, after "--FORMAT OUT"
    MakeExport make;
    unsigned accepts = 0;      // export_option flags that go with it
    unsigned needs = 0;        // export_option flags it cannot do without
    std::string_view package = {};  // a package's name ("synchronet"), empty for a format
    // A line for the user when OUT's name says something else than what is
    // written into it (a package that tells formats by name); empty when not.
    std::string (*name_note)(std::string_view out, const ExportOptions& options) = nullptr;
};

std::span<const ExportFormat> export_formats();
// The BBS packages `--for PACKAGE OUT` writes for: each one's dialect, page
// breaks and escaping (exports/*_export.cpp).
std::span<const ExportFormat> export_packages();

// The format whose option is `option`; null when none.
const ExportFormat* find_export_format(std::string_view option);
// The package called `name`; null when none.
const ExportFormat* find_export_package(std::string_view name);
