// A clock that only counts: waits return at once and are recorded, so tests
// see every pause of a run without taking its time.
#pragma once

#include <functional>
#include <vector>

#include "kit/platform.h"
#include "kit/screen_model.h"

class VirtualClock final : public Clock {
public:
    void wait_ticks(uint32_t ticks) override {
        if (on_wait) on_wait(ticks);
        pauses.push_back(ticks);
    }
    void wait_ms(uint32_t ms) override { total_ms += ms; }

    // Runs at the start of each tick wait (tests look at the screen there).
    std::function<void(uint32_t ticks)> on_wait;
    std::vector<uint32_t> pauses;
    uint64_t total_ms = 0;
};
