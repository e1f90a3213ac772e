// The speaker backends behind make_speaker. Each lives in its own file; the
// ones that need a device return nullptr when it cannot be used here, so the
// automatic choice can try the next one.
#pragma once

#include <memory>
#include <string>

#include "kit/platform.h"

class Clock;
class Terminal;

// The kernel's input event device for the PC speaker, when it can be opened
// for writing.
std::unique_ptr<Speaker> open_evdev_speaker(Clock& clock);
// The console's tone ioctl, when the controlling terminal is a virtual console.
std::unique_ptr<Speaker> open_console_speaker(Clock& clock);
// The terminal bell, once per sound.
std::unique_ptr<Speaker> make_bell_speaker(Clock& clock, Terminal& terminal);
// Writes the tones and delays as a mono 16-bit PCM WAV file at `path`.
std::unique_ptr<Speaker> make_wav_speaker(const std::string& path, Clock& clock);
// No sound at all.
std::unique_ptr<Speaker> make_silent_speaker(Clock& clock);
