// The real clock: sleeps on the monotonic clock until each deadline.
#pragma once

#include "kit/platform.h"

// No busy wait, and successive waits are measured from the previous deadline
// when they follow it closely, so a run's pauses do not drift.
class MonotonicClock final : public Clock {
public:
    void wait_ticks(uint32_t ticks) override;
    void wait_ms(uint32_t ms) override;

private:
    void wait_ns(long long span);

    // The end of the previous wait. A wait that starts soon after it (the
    // program only drew in between) is measured from it, so drawing time does
    // not add up over a run; a wait after a key read starts from now.
    long long last_deadline_ = 0;
};
