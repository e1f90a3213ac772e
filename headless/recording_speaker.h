// A speaker that writes down what it is asked to play: "tone 320",
// "delay 200", "off". Delays still pass on the clock.
#pragma once

#include <string>
#include <vector>

#include "kit/platform.h"

class RecordingSpeaker final : public Speaker {
public:
    explicit RecordingSpeaker(Clock& clock) : clock_(clock) {}
    void tone(uint32_t hz) override { events.push_back("tone " + std::to_string(hz)); }
    void delay(uint32_t ms) override {
        events.push_back("delay " + std::to_string(ms));
        clock_.wait_ms(ms);
    }
    void off() override { events.push_back("off"); }

    std::vector<std::string> events;

private:
    Clock& clock_;
};
