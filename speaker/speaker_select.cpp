// VARNOKE_SOUND: "auto" (also when unset or empty), "off", "bell" or
// "wav:PATH". Any other value is reported on standard error and taken as
// "auto", as an unset variable would be.
#include <cstdio>

#include "kit/platform.h"
#include "speaker/speaker_backends.h"

namespace {

constexpr const char* kWavPrefix = "wav:";

// The PC speaker where this system lets us reach it, else the bell.
std::unique_ptr<Speaker> make_auto_speaker(Clock& clock, Terminal& terminal) {
    if (auto speaker = open_evdev_speaker(clock)) return speaker;
    if (auto speaker = open_console_speaker(clock)) return speaker;
    return make_bell_speaker(clock, terminal);
}

}  // namespace

std::unique_ptr<Speaker> make_speaker(const std::string& setting, Clock& clock, Terminal& terminal) {
    if (setting == "off") return make_silent_speaker(clock);
    if (setting == "bell") return make_bell_speaker(clock, terminal);
    if (setting.rfind(kWavPrefix, 0) == 0 && setting.size() > std::char_traits<char>::length(kWavPrefix))
        return make_wav_speaker(setting.substr(std::char_traits<char>::length(kWavPrefix)), clock);
    if (!setting.empty() && setting != "auto")
        std::fprintf(stderr, "varnok: VARNOKE_SOUND=%s is not auto, off, bell or wav:PATH; using auto\n",
                     setting.c_str());
    return make_auto_speaker(clock, terminal);
}
