// The viewer's command line:
//   varnok-view [--board NAME] [--from DIALECT] FILE         view on the terminal
//   varnok-view [--board NAME] [OPTIONS] --FORMAT OUT FILE   export (formats: export_formats.cpp)
//   varnok-view [--board NAME] [OPTIONS] --for PACKAGE OUT FILE   export for a BBS package
//   varnok-view [--board NAME] --check [--for PACKAGE] FILE  report what would show wrong
//   varnok-view --help | --version
// FILE "-" is standard input (exports only); OUT "-" is standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/dialect_reader.h"
#include "exports/export_options.h"

struct ExportFormat;

struct ViewCommand {
    enum class Action { view, export_file, check, help, version } action = Action::view;
    const ExportFormat* format = nullptr;   // with export_file: a format or a package
    const ExportFormat* check_for = nullptr;   // with check: --for PACKAGE
    std::string file;                       // "-" for standard input
    std::string output;                     // "-" for standard output
    std::optional<std::string> board_name;
    std::optional<uint64_t> page;           // --page N: that page alone, 1 the newest
    std::optional<DisplayDialect> from;     // --from DIALECT; unset: told from the file
    ExportOptions options;                  // --utf8, --ice, --font9, --sauce, --url, --pages
    unsigned options_given = 0;             // export_option flags given
};

// The command of `args` (argument 0 first); `error` says what is wrong when
// it returns nothing.
std::optional<ViewCommand> parse_view_command(const std::vector<std::string>& args, std::string& error);

// The text of --help.
std::string view_usage();

// A count of at least 1, in decimal (--page N, --pages N).
std::optional<uint64_t> count_of(const std::string& text);

// The viewer's exit codes.
namespace view_exit {
inline constexpr int done = 0;
inline constexpr int failed = 1;      // FILE or OUT refused or failed, no such page, no terminal
inline constexpr int bad_usage = 2;   // the command line is wrong (--check: also FILE unreadable)
inline constexpr int findings = 1;    // --check found something
inline constexpr int report_not_written = 3;   // --check's findings could not be written
}  // namespace view_exit
