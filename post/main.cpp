// varnok-post: adds news to a board's import file for the next run of
// varnok, safely beside the runs.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "post/post_news.h"
#include "post/post_signals.h"

int main(int argc, char** argv) {
    arm_post_signals();
    std::vector<std::string> args(argv, argv + argc);
    try {
        PostOutcome outcome = run_post(args, STDIN_FILENO);
        std::fputs(outcome.out.c_str(), stdout);
        std::fputs(outcome.err.c_str(), stderr);
        if (!outcome.out.empty() && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
            std::fprintf(stderr, "varnok-post: cannot write standard output: %s\n", std::strerror(errno));
            return 1;
        }
        return outcome.exit_code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnok-post: %s\n", e.what());
        return 1;
    }
}
