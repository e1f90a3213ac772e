#include "console/clock.h"

#include <cerrno>
#include <ctime>

namespace {

constexpr long long kNanosPerTick = 54925493;  // 65536 / 1193180 s

long long now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void sleep_until(long long deadline_ns) {
    timespec t{static_cast<time_t>(deadline_ns / 1000000000LL), static_cast<long>(deadline_ns % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// The end of the previous wait. A wait that starts soon after it (the
// program only drew in between) is measured from it, so drawing time does
// not add up over a run; a wait after a key read starts from now.
long long g_last_deadline = 0;
constexpr long long kChainWindowNs = 20000000;  // 20 ms

void wait_ns(long long span) {
    long long now = now_ns();
    long long start = (g_last_deadline != 0 && now - g_last_deadline < kChainWindowNs && now >= g_last_deadline)
                          ? g_last_deadline
                          : now;
    g_last_deadline = start + span;
    sleep_until(g_last_deadline);
}

}  // namespace

void MonotonicClock::wait_ticks(uint32_t ticks) { wait_ns(static_cast<long long>(ticks) * kNanosPerTick); }

void MonotonicClock::wait_ms(uint32_t ms) { wait_ns(static_cast<long long>(ms) * 1000000LL); }
