#include "kit/ending_signals.h"

namespace {

struct EndingSignal {
    int number;
    const char* name;
};
constexpr EndingSignal kSignals[] = {{SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}, {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"}};

}  // namespace

const char* ending_signal_name(int number) {
    for (const EndingSignal& s : kSignals)
        if (s.number == number) return s.name;
    return "a signal";
}

sigset_t ending_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const EndingSignal& s : kSignals) sigaddset(&set, s.number);
    return set;
}

void arm_ending_signals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = ending_signal_set();
    for (const EndingSignal& s : kSignals) {
        struct sigaction current {};
        sigaction(s.number, nullptr, &current);
        if (current.sa_handler != SIG_IGN) sigaction(s.number, &action, nullptr);
    }
}
