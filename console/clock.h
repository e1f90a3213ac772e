// The PC's BIOS clock: 1193180 / 65536 ticks a second. Every timed pause of
// the program is counted in these ticks.
#pragma once

#include <cstdint>

inline constexpr double kTicksPerSecond = 1193180.0 / 65536.0;

class Clock {
public:
    virtual ~Clock() = default;
    // Returns after `ticks` ticks have passed.
    virtual void wait_ticks(uint32_t ticks) = 0;
    // Sleeps `ms` milliseconds (speaker timing).
    virtual void wait_ms(uint32_t ms) = 0;
};

// Sleeps on the monotonic clock until each deadline: no busy wait, and
// successive waits are measured from the previous deadline when they follow
// it closely, so a run's pauses do not drift.
class MonotonicClock final : public Clock {
public:
    void wait_ticks(uint32_t ticks) override;
    void wait_ms(uint32_t ms) override;
};
