// The choice of speaker backend for a run.
#pragma once

#include <memory>
#include <string>

#include "kit/platform.h"

// Chooses the backend from VARNOKE_SOUND: "auto" (default), "off", "bell" or
// "wav:PATH". `clock` times the delays; `terminal` rings the bell.
std::unique_ptr<Speaker> make_speaker(const std::string& setting, Clock& clock, Terminal& terminal);
