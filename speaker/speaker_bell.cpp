// The terminal bell as the speaker: one ring for each sound, at its first
// tone. The delays still pass, so a run keeps the pace it has with a speaker.
#include "kit/platform.h"
#include "speaker/speaker_backends.h"

namespace {

class BellSpeaker final : public Speaker {
public:
    BellSpeaker(Clock& clock, Terminal& terminal) : clock_(clock), terminal_(terminal) {}

    void tone(uint32_t hz) override {
        if (hz != 0 && !sounding_) terminal_.bell();
        sounding_ = hz != 0;
    }
    void delay(uint32_t ms) override { clock_.wait_ms(ms); }
    void off() override { sounding_ = false; }

private:
    Clock& clock_;
    Terminal& terminal_;
    bool sounding_ = false;  // a sound is playing: its further tones ring nothing
};

}  // namespace

std::unique_ptr<Speaker> make_bell_speaker(Clock& clock, Terminal& terminal) {
    return std::make_unique<BellSpeaker>(clock, terminal);
}
