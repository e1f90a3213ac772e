// The viewer's command line:
//   varnok-view [--board NAME] FILE                       view on the terminal
//   varnok-view [--board NAME] --html OUT FILE            web page export
//   varnok-view [--board NAME] [--utf8] --ansi OUT FILE   ANSI export
//   varnok-view --help | --version
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ViewCommand {
    enum class Action { view, html, ansi, help, version } action = Action::view;
    std::string file;
    std::string output;
    std::optional<std::string> board_name;
    bool utf8 = false;
};

// The command of `args` (argument 0 first); `error` says what is wrong when
// it returns nothing.
std::optional<ViewCommand> parse_view_command(const std::vector<std::string>& args, std::string& error);

// The text of --help.
extern const char* const kViewUsage;

// The viewer's exit codes.
namespace view_exit {
inline constexpr int done = 0;
inline constexpr int failed = 1;      // the file cannot be read, the export cannot be written, no terminal
inline constexpr int bad_usage = 2;   // the command line is wrong
}  // namespace view_exit
