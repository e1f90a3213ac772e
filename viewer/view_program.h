// The viewer as a whole, behind the platform: the command line, the exports
// and the interactive view. main chooses the terminal; tests hand in the
// headless one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/platform.h"
#include "display/display_document.h"

struct ViewOutcome {
    int exit_code;
    std::string out;   // for standard output
    std::string err;   // for standard error
    // The status when standard output cannot be written: at least this.
    int unwritten_exit_code = 1;
};

// The terminal to view on, or null when there is none (not a terminal). The
// caller keeps it.
using TerminalSource = std::function<Terminal*()>;

// Where standard output goes as it is made: --check's findings on a big
// file can be gigabytes. Without one, it is gathered in ViewOutcome::out.
using OutputStream = std::function<void(std::string_view bytes)>;

// `codeset`: the locale's character set (nl_langinfo(CODESET)), in which
// the command line's text comes.
ViewOutcome run_view_program(const std::vector<std::string>& args, const TerminalSource& terminal, Clock& clock,
                             Speaker& speaker, const OutputStream& stream_out = {},
                             const std::string& codeset = "UTF-8");
