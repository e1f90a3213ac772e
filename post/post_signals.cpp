#include "post/post_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "kit/ending_signals.h"

namespace {

constexpr size_t kPathSize = 4200;   // a path of up to 4095 bytes

// What the handler reads: the path is written while g_has_scratch is 0.
char g_scratch[kPathSize] = {};
volatile sig_atomic_t g_has_scratch = 0;
volatile sig_atomic_t g_posted = 0;
bool g_armed = false;

void say(const char* text) {
    ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void report_and_end(int number) {
    if (g_has_scratch) unlink(g_scratch);
    say("varnok-post: ended by ");
    say(ending_signal_name(number));
    say(g_posted ? "; the news was posted\n" : "; nothing was posted\n");
    // The signal, blocked while this handler runs, then ends the process.
    signal(number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(number);
}

}  // namespace

void arm_post_signals() {
    if (g_armed) return;
    g_armed = true;
    arm_ending_signals(report_and_end);
}

void set_post_scratch_file(const std::string& path) {
    g_has_scratch = 0;
    if (path.empty() || path.size() >= kPathSize) return;
    std::memcpy(g_scratch, path.c_str(), path.size() + 1);
    g_has_scratch = 1;
}

PostSignalsHeld::PostSignalsHeld() {
    const sigset_t set = ending_signal_set();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

PostSignalsHeld::~PostSignalsHeld() {
    const sigset_t set = ending_signal_set();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void set_posted() { g_posted = 1; }
