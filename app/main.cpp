// varnok: keeps a BBS's newsletter. Picks the platform pieces (a real
// terminal when there is one, the headless screen from a scheduler), runs the
// program and prints its closing message once the terminal is given back.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/linux_options.h"
#include "app/run_sequence.h"
#include "headless/headless_terminal.h"
#include "kit/platform.h"
#include "speaker/speaker_select.h"
#include "terminal/monotonic_clock.h"
#include "terminal/terminal_ncurses.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (std::optional<std::string> answer = linux_option_answer(args)) {
        std::fputs(answer->c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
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
        return outcome.exit_code;
    } catch (const std::exception& e) {
        std::printf("\nvarnok: %s\n", e.what());
        return 1;
    }
}
