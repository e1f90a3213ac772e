#include "terminal/monotonic_clock.h"

#include <cerrno>
#include <ctime>

namespace {

constexpr long long kNanosPerTick = 54925493;  // 65536 / 1193180 s
constexpr long long kChainWindowNs = 20000000;  // 20 ms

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

}  // namespace

void MonotonicClock::wait_ns(long long span) {
    long long now = now_ns();
    bool follows_last = last_deadline_ != 0 && now >= last_deadline_ && now - last_deadline_ < kChainWindowNs;
    long long start = follows_last ? last_deadline_ : now;
    last_deadline_ = start + span;
    sleep_until(last_deadline_);
}

void MonotonicClock::wait_ticks(uint32_t ticks) { wait_ns(static_cast<long long>(ticks) * kNanosPerTick); }

void MonotonicClock::wait_ms(uint32_t ms) { wait_ns(static_cast<long long>(ms) * 1000000LL); }
