// No sound at all. The delays still pass, so a run keeps the same pace
// whichever backend plays it.
#include "kit/platform.h"
#include "speaker/speaker_backends.h"

namespace {

class SilentSpeaker final : public Speaker {
public:
    explicit SilentSpeaker(Clock& clock) : clock_(clock) {}
    void tone(uint32_t) override {}
    void delay(uint32_t ms) override { clock_.wait_ms(ms); }
    void off() override {}

private:
    Clock& clock_;
};

}  // namespace

std::unique_ptr<Speaker> make_silent_speaker(Clock& clock) { return std::make_unique<SilentSpeaker>(clock); }
