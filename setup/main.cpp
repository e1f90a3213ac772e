// varnok-setup: makes a board directory for an account, ready for varnok,
// and says how to run it.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "setup/setup_run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    try {
        SetupOutcome outcome = run_setup(args, own_program_directory(args.empty() ? "" : args[0]));
        std::fputs(outcome.out.c_str(), stdout);
        std::fputs(outcome.err.c_str(), stderr);
        return outcome.exit_code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnok-setup: %s\n", e.what());
        return 1;
    }
}
