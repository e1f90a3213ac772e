#include "speaker/speaker_device.h"

#include <signal.h>
#include <unistd.h>

#include <iterator>

namespace {

// The device a signal handler silences: one at a time per process.
volatile sig_atomic_t g_guarded_fd = -1;
SoundFunction g_guarded_sound = nullptr;

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
struct sigaction g_previous[std::size(kEndingSignals)];
bool g_installed[std::size(kEndingSignals)];

// Switches the tone off, puts back what the signal did before and lets it
// do that once this handler returns (the signal is blocked until then).
void silence_and_reraise(int signal_number) {
    int fd = g_guarded_fd;
    if (fd >= 0) g_guarded_sound(fd, 0);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
        if (kEndingSignals[i] == signal_number && g_installed[i]) sigaction(signal_number, &g_previous[i], nullptr);
    raise(signal_number);
}

bool handler_is_ours(const struct sigaction& a) {
    return !(a.sa_flags & SA_SIGINFO) && a.sa_handler == silence_and_reraise;
}

void guard_device(int fd, SoundFunction sound) {
    g_guarded_sound = sound;
    g_guarded_fd = fd;
    struct sigaction ours {};
    ours.sa_handler = silence_and_reraise;
    sigemptyset(&ours.sa_mask);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        struct sigaction current {};
        sigaction(kEndingSignals[i], nullptr, &current);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (g_installed[i] || (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)) continue;
        g_installed[i] = sigaction(kEndingSignals[i], &ours, &g_previous[i]) == 0;
    }
}

// Gives the signals back, unless someone installed a handler after ours.
void release_device(int fd) {
    if (g_guarded_fd != fd) return;
    g_guarded_fd = -1;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (!g_installed[i]) continue;
        struct sigaction current {};
        sigaction(kEndingSignals[i], nullptr, &current);
        if (handler_is_ours(current)) sigaction(kEndingSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
}

}  // namespace

DeviceSpeaker::DeviceSpeaker(int fd, SoundFunction sound, Clock& clock) : fd_(fd), sound_(sound), clock_(clock) {
    guard_device(fd_, sound_);
}

DeviceSpeaker::~DeviceSpeaker() { finish(); }

void DeviceSpeaker::tone(uint32_t hz) {
    if (fd_ >= 0) sound_(fd_, hz);
}

void DeviceSpeaker::delay(uint32_t ms) { clock_.wait_ms(ms); }

void DeviceSpeaker::off() { tone(0); }

void DeviceSpeaker::finish() {
    if (fd_ < 0) return;
    sound_(fd_, 0);
    release_device(fd_);
    close(fd_);
    fd_ = -1;
}
