// varnok-view: shows a newsletter display file as a caller sees it, or
// exports it as a web page or ANSI text.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "speaker/speaker_backends.h"
#include "terminal/monotonic_clock.h"
#include "terminal/terminal_ncurses.h"
#include "viewer/board_name.h"
#include "viewer/view_program.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    MonotonicClock clock;
    std::unique_ptr<Speaker> speaker = make_silent_speaker(clock);
    std::unique_ptr<NcursesTerminal> real;
    auto terminal = [&]() -> Terminal* {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
        real = std::make_unique<NcursesTerminal>();
        return real.get();
    };
    try {
        auto to_stdout = [](std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); };
        ViewOutcome outcome = run_view_program(args, terminal, clock, *speaker, to_stdout, environment_codeset());
        std::fputs(outcome.out.c_str(), stdout);
        std::fputs(outcome.err.c_str(), stderr);
        // Lines that never reached standard output (a full disk) are no
        // success: said, and a failure.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "varnok-view: cannot write standard output: %s\n", std::strerror(errno));
            return std::max(outcome.exit_code, outcome.unwritten_exit_code);
        }
        return outcome.exit_code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnok-view: %s\n", e.what());
        return 1;
    }
}
