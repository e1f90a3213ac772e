#include "terminal/terminal_resize.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "kit/screen_model.h"

namespace {

volatile sig_atomic_t resized = 0;
volatile sig_atomic_t was_too_small = 0;
int size_fd = -1;
int wake_pipe[2] = {-1, -1};
struct sigaction previous {};
bool watching = false;

void on_resize(int) {
    resized = 1;
    winsize size{};
    if (ioctl(size_fd, TIOCGWINSZ, &size) == 0 && (size.ws_row < kScreenRows || size.ws_col < kScreenCols))
        was_too_small = 1;
    if (wake_pipe[1] >= 0) {
        ssize_t ignored = write(wake_pipe[1], "r", 1);
        (void)ignored;
    }
}

}  // namespace

int watch_resizes(int tty_fd) {
    if (watching) return wake_pipe[0];
    size_fd = tty_fd;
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

ResizeNews take_resize() {
    char drain[64];
    if (wake_pipe[0] >= 0)
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
    ResizeNews news;
    if (!resized) return news;
    resized = 0;
    news.changed = true;
    news.was_too_small = was_too_small != 0;
    was_too_small = 0;
    return news;
}
