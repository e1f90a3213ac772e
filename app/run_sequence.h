// The entry point of a run, behind the platform: everything main does but
// choosing the terminal, the clock and the speaker.
#pragma once

#include <string>
#include <vector>

#include "kit/platform.h"

struct RunOutcome {
    int exit_code;
    std::string message;      // for standard output, after the terminal is given back
    std::string diagnostic;   // one line for standard error, "" for none
};

// Runs the program with `args` (argument 0 first). The terminal is finished
// before this returns, on every way out.
RunOutcome run_program(const std::vector<std::string>& args, Terminal& terminal, Clock& clock, Speaker& speaker);
