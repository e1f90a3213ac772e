#include "run/signal_report.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "kit/ending_signals.h"

namespace {

constexpr size_t kTextSize = 4200;   // a path of up to 4095 bytes and the words

// What the handler reads: written before the state is switched to it.
char g_import_file[kTextSize] = {};
char g_moving_to[kTextSize] = {};
volatile sig_atomic_t g_state = static_cast<sig_atomic_t>(NewsState::untouched);
bool g_armed = false;

void append(char* line, size_t& length, const char* text) {
    size_t n = std::strlen(text);
    if (length + n >= kTextSize * 2) n = kTextSize * 2 - 1 - length;
    std::memcpy(line + length, text, n);
    length += n;
}

bool exists(const char* path) {
    struct stat st;
    return path[0] && stat(path, &st) == 0;
}

void report_and_end(int number) {
    static char line[kTextSize * 2];
    size_t length = 0;
    append(line, length, "varnok: ended by ");
    append(line, length, ending_signal_name(number));
    switch (static_cast<NewsState>(g_state)) {
        case NewsState::untouched: append(line, length, "; nothing was changed"); break;
        case NewsState::pending: {
            const char* kept = exists(g_import_file) ? g_import_file : exists(g_moving_to) ? g_moving_to : nullptr;
            if (kept) {
                append(line, length, "; the news was not published; it stays in ");
                append(line, length, kept);
                append(line, length, " and the next run publishes it");
            } else {
                append(line, length, "; no news was published");
            }
            break;
        }
        case NewsState::publishing:
            append(line, length, "; the news was being published: the next run completes it, publishing it once");
            break;
        case NewsState::published:
            append(line, length, "; the news was published; the next run removes this run's files");
            break;
        case NewsState::done: append(line, length, "; the news was published"); break;
    }
    append(line, length, "\n");
    ssize_t ignored = write(STDERR_FILENO, line, length);
    (void)ignored;
    // The signal, blocked while this handler runs, then ends the process.
    signal(number, SIG_DFL);
    raise(number);
}

void set_text(char* text, const std::string& value) {
    size_t n = std::min(value.size(), kTextSize - 1);
    std::memcpy(text, value.data(), n);
    text[n] = '\0';
}

}  // namespace

void arm_signal_report() {
    if (g_armed) return;
    g_armed = true;
    arm_ending_signals(report_and_end);
}

void set_news_state(NewsState state, const std::string& import_file, const std::string& moving_to) {
    if (state == NewsState::pending) {
        // The handler does not read the texts while the state says untouched.
        g_state = static_cast<sig_atomic_t>(NewsState::untouched);
        set_text(g_import_file, import_file);
        set_text(g_moving_to, moving_to);
    }
    g_state = static_cast<sig_atomic_t>(state);
}
