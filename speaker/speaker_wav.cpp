// The sounds written down instead of played: every delay becomes that many
// milliseconds of a square wave at the tone's frequency (silence while the
// speaker is off), in a mono 16-bit PCM WAV file written at finish(). Only
// the speaker's own timeline goes into the file, so it holds the run's
// sounds back to back. The delays still pass on the clock, so the run keeps
// its pace.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/platform.h"
#include "speaker/speaker_backends.h"

namespace {

constexpr uint32_t kSampleRate = 48000;  // a whole number of samples per millisecond
constexpr uint32_t kSamplesPerMs = kSampleRate / 1000;
constexpr int16_t kAmplitude = 8000;     // a square wave is loud; keep it well below full scale
constexpr uint32_t kHeaderBytes = 44;

struct Segment {
    uint32_t hz;  // 0: speaker off
    uint32_t ms;
};

void put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8 & 0xFF));
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put_tag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

void put_header(std::vector<unsigned char>& out, uint32_t data_bytes) {
    put_tag(out, "RIFF");
    put32(out, kHeaderBytes - 8 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);               // format chunk size
    put16(out, 1);                // PCM
    put16(out, 1);                // mono
    put32(out, kSampleRate);
    put32(out, kSampleRate * 2);  // bytes a second
    put16(out, 2);                // bytes a sample frame
    put16(out, 16);               // bits a sample
    put_tag(out, "data");
    put32(out, data_bytes);
}

// The phase counts in 1/kSampleRate of a cycle, so the wave stays exact
// over any length; it restarts with each sound after silence.
void put_samples(std::vector<unsigned char>& out, const std::vector<Segment>& segments) {
    uint64_t phase = 0;
    for (const Segment& s : segments) {
        if (s.hz == 0) phase = 0;
        uint64_t samples = static_cast<uint64_t>(s.ms) * kSamplesPerMs;
        for (uint64_t i = 0; i < samples; ++i) {
            int16_t value = 0;
            if (s.hz != 0) {
                value = phase < kSampleRate / 2 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
                phase = (phase + s.hz) % kSampleRate;
            }
            put16(out, static_cast<uint16_t>(value));
        }
    }
}

class WavSpeaker final : public Speaker {
public:
    WavSpeaker(std::string path, Clock& clock) : path_(std::move(path)), clock_(clock) {}

    void tone(uint32_t hz) override { hz_ = hz; }
    void delay(uint32_t ms) override {
        segments_.push_back({hz_, ms});
        clock_.wait_ms(ms);
    }
    // The end of a sound: a zero-length silence, so the next sound's wave
    // starts afresh.
    void off() override {
        hz_ = 0;
        segments_.push_back({0, 0});
    }
    void finish() override;

private:
    std::string path_;
    Clock& clock_;
    uint32_t hz_ = 0;
    std::vector<Segment> segments_;
};

uint64_t total_ms(const std::vector<Segment>& segments) {
    uint64_t ms = 0;
    for (const Segment& s : segments) ms += s.ms;
    return ms;
}

void WavSpeaker::finish() {
    uint64_t data_bytes = total_ms(segments_) * kSamplesPerMs * 2;
    if (data_bytes > UINT32_MAX - kHeaderBytes) {
        std::fprintf(stderr, "varnok: the sounds are too long for the sound file %s\n", path_.c_str());
        return;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(kHeaderBytes + data_bytes);
    put_header(bytes, static_cast<uint32_t>(data_bytes));
    put_samples(bytes, segments_);
    errno = 0;
    FILE* file = std::fopen(path_.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file) ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "varnok: cannot write the sound file %s: %s\n", path_.c_str(),
                     errno ? std::strerror(errno) : "write error");
}

// The path is fixed when the run starts, whatever the current directory is
// by the time the file is written.
std::string absolute_path(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

}  // namespace

std::unique_ptr<Speaker> make_wav_speaker(const std::string& path, Clock& clock) {
    return std::make_unique<WavSpeaker>(absolute_path(path), clock);
}
