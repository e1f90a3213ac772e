// Placeholder until the speaker backends land.
#include "console/speaker.h"
namespace {
class SilentSpeaker final : public Speaker {
public:
    void tone(uint32_t) override {}
    void delay(uint32_t) override {}
    void off() override {}
};
}  // namespace
std::unique_ptr<Speaker> make_speaker(const std::string&, Clock&, Terminal&) { return std::make_unique<SilentSpeaker>(); }
