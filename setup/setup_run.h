// varnok-setup's work: a board made for an owner, as the command line asks.
#pragma once

#include <string>
#include <vector>

struct SetupOutcome {
    int exit_code;
    std::string out;   // the next steps, --help, --version
    std::string err;   // for standard error
};

// Runs the program with its arguments; `program_directory` is where the
// board's programs are, with a trailing "/".
SetupOutcome run_setup(const std::vector<std::string>& args, const std::string& program_directory);

// The directory of this program's own file (started as `argument0`), links
// resolved: where the package or the build put varnok beside it.
std::string own_program_directory(const std::string& argument0);
