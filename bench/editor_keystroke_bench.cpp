// What the terminal receives for one character typed into the page editor:
// the built program runs in edit mode on an 80 x 25 pseudo-terminal, a line
// of news is typed one character at a time, and the bytes written back after
// each key are counted; then the terminal is made one column wider, which
// redraws the whole screen, and those bytes are counted too. Goal: a median
// of at most 4 bytes a typed character, no keystroke that redraws the whole
// screen, and a full redraw of about 2 bytes a cell.
//
//   editor_keystroke_bench [path-to-varnok]     (default: ../varnok from here)
//
// Prints the figures; exits 1 when the goal is missed or the run fails.
#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_board.h"

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

namespace {

constexpr size_t kMedianGoal = 4;
// More than this for one key is taken as a redraw of the whole screen (the
// screen holds 2,000 cells; one full line of the editor is 71).
constexpr size_t kFullRedrawBytes = 1000;
constexpr const char* kEditTitle = "[EDIT - F4 Saves & Quits, PgDn for extra Page, ESC Aborts]";
// 69 characters: the keys stay on line 1, so each changes one cell.
constexpr const char* kTyped = "The board moved to a faster line tonight; the file areas are back up.";

// Reads what the program writes until it has been quiet for `quiet_ms`
// (or `first_ms` passed with nothing at all).
std::string read_until_quiet(int fd, int first_ms, int quiet_ms) {
    std::string out;
    char buffer[4096];
    int wait_ms = first_ms;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, wait_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return out;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return out;
        out.append(buffer, static_cast<size_t>(n));
        wait_ms = quiet_ms;
    }
}

std::string read_until(int fd, const std::string& text, int timeout_ms) {
    std::string out;
    Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeout_ms);
    while (out.find(text) == std::string::npos && Steady::now() < deadline) {
        std::string more = read_until_quiet(fd, 200, 50);
        out += more;
    }
    if (out.find(text) == std::string::npos) throw std::runtime_error("the screen never showed: " + text);
    return out;
}

void send(int fd, const std::string& keys) {
    if (write(fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("cannot type into the pseudo-terminal");
}

int run(const fs::path& binary) {
    // Page limit 0, so that edit mode asks no delete prompt.
    bench::Board board(binary, "reserved\r\nNEWS.BBS\r\nBench Board\r\n0\r\n0\r\n");
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        setenv("VARNOKE_SOUND", "off", 1);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        std::string program = board.program().string();
        execl(program.c_str(), program.c_str(), "/Q", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string opening = read_until(master, kEditTitle, 20000);
    opening += read_until_quiet(master, 300, 300);

    std::vector<size_t> bytes;
    for (const char* c = kTyped; *c; ++c) {
        send(master, std::string(1, *c));
        bytes.push_back(read_until_quiet(master, 1000, 40).size());
    }
    send(master, "\r");   // Enter: the field left and the field reached change attribute
    size_t line_change = read_until_quiet(master, 1000, 40).size();
    size.ws_col = 81;   // a size change: the screen is drawn again whole
    ioctl(master, TIOCSWINSZ, &size);
    size_t redraw = read_until_quiet(master, 1000, 100).size();
    size.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &size);
    read_until_quiet(master, 1000, 100);
    send(master, "\x1bOS");   // F4
    read_until(master, "Save this information?", 5000);
    send(master, "\r");
    read_until_quiet(master, 5000, 500);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);

    size_t total = std::accumulate(bytes.begin(), bytes.end(), size_t{0});
    double mean = static_cast<double>(total) / static_cast<double>(bytes.size());
    std::vector<size_t> sorted = bytes;
    std::sort(sorted.begin(), sorted.end());
    size_t redraws = static_cast<size_t>(std::count_if(bytes.begin(), bytes.end(), [](size_t b) { return b > kFullRedrawBytes; }));
    std::printf("editor keystrokes on an 80 x 25 pty (TERM=xterm-256color), %zu characters typed\n", bytes.size());
    std::printf("  opening screens until the edit window: %zu bytes\n", opening.size());
    const size_t median = sorted[sorted.size() / 2];
    std::printf("  bytes a keystroke: mean %.1f, median %zu, min %zu, max %zu (goal: median at most %zu)\n", mean,
                median, sorted.front(), sorted.back(), kMedianGoal);
    std::printf("  keystrokes with a full-screen redraw: %zu\n", redraws);
    std::printf("  Enter to the next line: %zu bytes\n", line_change);
    std::printf("  full redraw after a size change: %zu bytes, %.2f a cell of the 80 x 25 screen\n", redraw,
                static_cast<double>(redraw) / (80 * 25));
    bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ended) std::printf("  the run did not end with exit code 0\n");
    return ended && median <= kMedianGoal && redraws == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc > 1 ? fs::path(argv[1]) : bench::default_binary());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "editor_keystroke_bench: %s\n", e.what());
        return 1;
    }
}
