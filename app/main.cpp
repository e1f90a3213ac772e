// varnok: keeps a BBS's newsletter. Picks the platform pieces (a real
// terminal when there is one, the headless screen from a scheduler), runs the
// program and prints its closing message once the terminal is given back.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "app/linux_options.h"
#include "app/run_sequence.h"
#include "headless/headless_terminal.h"
#include "kit/platform.h"
#include "run/signal_report.h"
#include "speaker/speaker_select.h"
#include "terminal/monotonic_clock.h"
#include "terminal/terminal_ncurses.h"

namespace {

// Standard output and standard error are the same terminal or file.
bool same_output() {
    struct stat out, err;
    return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 && out.st_dev == err.st_dev &&
           out.st_ino == err.st_ino;
}

// The line for standard error, unless standard output just showed the same
// lines in the same place.
void print_diagnostic(const RunOutcome& outcome) {
    if (outcome.diagnostic.empty()) return;
    if (same_output() && outcome.message.find(outcome.diagnostic) != std::string::npos) return;
    std::fputs(outcome.diagnostic.c_str(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (std::optional<std::string> answer = linux_option_answer(args)) {
        std::fputs(answer->c_str(), stdout);
        if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
        std::fprintf(stderr, "varnok: cannot write standard output: %s\n", std::strerror(errno));
        return 1;
    }
    // First, so that the terminal's and the speaker's handlers, armed
    // later, hand an ending signal on to it once they are done.
    arm_signal_report();
    MonotonicClock clock;
    std::unique_ptr<Terminal> terminal;
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))
        terminal = std::make_unique<NcursesTerminal>();
    else
        terminal = std::make_unique<HeadlessTerminal>(false);
    const char* sound = std::getenv("VARNOKE_SOUND");
    std::unique_ptr<Speaker> speaker = make_speaker(sound ? sound : "auto", clock, *terminal);
    try {
        RunOutcome outcome = run_program(args, *terminal, clock, *speaker);
        std::fputs(outcome.message.c_str(), stdout);
        std::fflush(stdout);
        print_diagnostic(outcome);
        return outcome.exit_code;
    } catch (const std::exception& e) {
        std::printf("\nvarnok: %s\n", e.what());
        std::fflush(stdout);
        if (!same_output()) std::fprintf(stderr, "varnok: %s\n", e.what());
        return 1;
    }
}
