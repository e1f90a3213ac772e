#include "terminal/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kSignalCount = std::size(kSignals);

// Everything the handler touches is set up before it is installed.
struct RestoreState {
    int out_fd = -1;
    int tty_fd = -1;
    termios modes{};
    bool have_modes = false;
    char reset[512] = {};
    volatile sig_atomic_t reset_length = 0;
    struct sigaction previous[kSignalCount] = {};
    bool armed = false;
};
RestoreState state;

void restore_and_reraise(int sig) {
    if (state.reset_length > 0) {
        ssize_t ignored = write(state.out_fd, state.reset, static_cast<size_t>(state.reset_length));
        (void)ignored;
    }
    if (state.have_modes) tcsetattr(state.tty_fd, TCSANOW, &state.modes);
    // Hand the signal on to what was there before (the default, or the
    // speaker's guard that silences a tone and then ends the process).
    for (size_t i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig) sigaction(sig, &state.previous[i], nullptr);
    raise(sig);   // delivered once this handler returns
}

}  // namespace

void arm_terminal_restore(int out_fd, int tty_fd, const termios* saved) {
    if (state.armed) return;
    state.out_fd = out_fd;
    state.tty_fd = tty_fd;
    state.have_modes = saved != nullptr;
    if (saved) state.modes = *saved;
    struct sigaction action {};
    action.sa_handler = restore_and_reraise;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) sigaddset(&action.sa_mask, sig);   // one restore at a time
    // A signal the process was started to ignore (SIGHUP under nohup, SIGINT
    // in a background job) stays ignored.
    for (size_t i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i], nullptr, &state.previous[i]);
        if (state.previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
    }
    state.armed = true;
}

void set_terminal_reset_bytes(std::string_view bytes) {
    state.reset_length = 0;
    size_t n = std::min(bytes.size(), sizeof state.reset);
    std::memcpy(state.reset, bytes.data(), n);
    state.reset_length = static_cast<sig_atomic_t>(n);
}

void disarm_terminal_restore() {
    if (!state.armed) return;
    for (size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &state.previous[i], nullptr);
    state.reset_length = 0;
    state.armed = false;
}
