#include "terminal/terminal_resize.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t resized = 0;
int wake_pipe[2] = {-1, -1};
struct sigaction previous {};
bool watching = false;

void on_resize(int) {
    resized = 1;
    if (wake_pipe[1] >= 0) {
        ssize_t ignored = write(wake_pipe[1], "r", 1);
        (void)ignored;
    }
}

}  // namespace

int watch_resizes() {
    if (watching) return wake_pipe[0];
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = on_resize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &previous);
    watching = true;
    return wake_pipe[0];
}

void stop_watching_resizes() {
    if (!watching) return;
    sigaction(SIGWINCH, &previous, nullptr);
    for (int& fd : wake_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    watching = false;
}

bool take_resize() {
    char drain[64];
    if (wake_pipe[0] >= 0)
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
    if (!resized) return false;
    resized = 0;
    return true;
}
