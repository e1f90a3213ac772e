// varnok-post's work: the news of a file or of standard input, in CP437,
// appended to the board's import file while the board's lock is held, so
// that a post never lands in the middle of a run. The import file with the
// news is written aside and renamed into place, so that a post killed at
// any moment is whole or absent (post_signals.h says which).
#pragma once

#include <string>
#include <vector>

struct PostOutcome {
    int exit_code;
    std::string out;   // for standard output: --help and --version only
    std::string err;   // for standard error
};

// Runs the program with its arguments (argument 0 as the shell gave it);
// `input` is the descriptor of standard input.
PostOutcome run_post(const std::vector<std::string>& args, int input);
