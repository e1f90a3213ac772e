// The PC speaker as the program uses it: a tone at a frequency, a delay, off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class Clock;
class Terminal;

class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void tone(uint32_t hz) = 0;
    virtual void delay(uint32_t ms) = 0;
    virtual void off() = 0;
    // Called once at the end of the process (the WAV backend writes its file).
    virtual void finish() {}
};

// Chooses the backend from VARNOKE_SOUND: "auto" (default), "off", "bell" or
// "wav:PATH". `clock` times the delays; `terminal` rings the bell.
std::unique_ptr<Speaker> make_speaker(const std::string& setting, Clock& clock, Terminal& terminal);
