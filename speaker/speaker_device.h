// A speaker behind an open device file (the PC speaker's event device or a
// virtual console). The device is opened once for the run and kept open;
// every delay passes on the clock. While it is open, a termination signal
// switches the tone off before the process ends, so a killed run does not
// leave the speaker sounding.
#pragma once

#include <cstdint>

#include "kit/platform.h"

// Starts a tone of `hz` on `fd`, or stops the tone for 0. Called from a
// signal handler too, so it may only use async-signal-safe calls.
using SoundFunction = void (*)(int fd, uint32_t hz);

class DeviceSpeaker final : public Speaker {
public:
    // Takes over `fd`: it is closed at finish().
    DeviceSpeaker(int fd, SoundFunction sound, Clock& clock);
    ~DeviceSpeaker() override;
    DeviceSpeaker(const DeviceSpeaker&) = delete;
    DeviceSpeaker& operator=(const DeviceSpeaker&) = delete;

    void tone(uint32_t hz) override;
    void delay(uint32_t ms) override;
    void off() override;
    void finish() override;

private:
    int fd_;
    SoundFunction sound_;
    Clock& clock_;
};
