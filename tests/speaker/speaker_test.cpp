// The speaker backends as the program meets them: the WAV file holds the
// exact melody and sweep, VARNOKE_SOUND picks the backend, the bell rings once
// a sound, a device speaker is silenced at the end and on a killing signal,
// and the built program writes its error melody to a WAV file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "headless/headless_terminal.h"
#include "headless/virtual_clock.h"
#include "kit/kit_state.h"
#include "kit/platform.h"
#include "run/sounds.h"
#include "speaker/speaker_device.h"
#include "speaker/speaker_select.h"
#include "support/board.h"

extern char** environ;

namespace {

struct Wav {
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};

uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Reads a mono 16-bit PCM WAV file, checking every header field.
::testing::AssertionResult read_wav(const std::string& path, Wav& wav) {
    std::string b = read_file_bytes(path);
    if (b.size() < 44) return ::testing::AssertionFailure() << "only " << b.size() << " bytes";
    uint32_t rate = le(b, 24, 4);
    bool ok = b.compare(0, 4, "RIFF") == 0 && le(b, 4, 4) == b.size() - 8 && b.compare(8, 8, "WAVEfmt ") == 0 &&
              le(b, 16, 4) == 16 && le(b, 20, 2) == 1 && le(b, 22, 2) == 1 && le(b, 28, 4) == rate * 2 &&
              le(b, 32, 2) == 2 && le(b, 34, 2) == 16 && b.compare(36, 4, "data") == 0 &&
              le(b, 40, 4) == b.size() - 44 && rate % 1000 == 0;
    if (!ok) return ::testing::AssertionFailure() << "bad WAV header";
    wav.rate = rate;
    for (size_t at = 44; at + 1 < b.size(); at += 2) wav.samples.push_back(static_cast<int16_t>(le(b, at, 2)));
    return ::testing::AssertionSuccess();
}

struct Tone {
    uint32_t hz;
    uint32_t ms;
};

const std::vector<Tone> kErrorMelody = {{320, 200}, {160, 425}, {320, 200}, {160, 425}, {320, 200}, {160, 425}};

// Each tone fills exactly its share of samples, sounds throughout, and
// changes sign twice a cycle: its frequency, counted from zero crossings.
void expect_tones(const Wav& wav, const std::vector<Tone>& tones) {
    size_t start = 0;
    for (size_t t = 0; t < tones.size(); ++t) {
        size_t count = static_cast<size_t>(tones[t].ms) * wav.rate / 1000;
        ASSERT_LE(start + count, wav.samples.size()) << "tone " << t;
        int crossings = 0;
        for (size_t i = start; i < start + count; ++i) {
            ASSERT_NE(wav.samples[i], 0) << "tone " << t << " silent at sample " << i;
            if (i > start && (wav.samples[i] > 0) != (wav.samples[i - 1] > 0)) ++crossings;
        }
        int expected = static_cast<int>(2 * tones[t].hz * tones[t].ms / 1000);
        EXPECT_NEAR(crossings, expected, 2) << "tone " << t << " at " << tones[t].hz << " Hz";
        start += count;
    }
    EXPECT_EQ(wav.samples.size(), start) << "samples after the last tone";
}

std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("varnoke-speaker-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A backend chosen by `setting`, installed as the kit's speaker.
struct SoundRig {
    explicit SoundRig(const std::string& setting) : speaker(make_speaker(setting, clock, terminal)) {
        install_platform(terminal, clock, *speaker);
    }
    HeadlessTerminal terminal{true};
    VirtualClock clock;
    std::unique_ptr<Speaker> speaker;
};

TEST(WavSpeaker, ErrorMelodyIsWrittenToneForTone) {
    std::string path = temp_path("melody.wav");
    SoundRig rig("wav:" + path);
    play_error_melody();
    rig.speaker->finish();
    Wav wav;
    ASSERT_TRUE(read_wav(path, wav));
    expect_tones(wav, kErrorMelody);
    EXPECT_EQ(rig.clock.total_ms, 1875u) << "the delays still pass on the clock";
    std::filesystem::remove(path);
}

TEST(WavSpeaker, FallingSweepIs123TonesOf2ms) {
    std::string path = temp_path("sweep.wav");
    SoundRig rig("wav:" + path);
    play_falling_sweep();
    rig.speaker->finish();
    Wav wav;
    ASSERT_TRUE(read_wav(path, wav));
    EXPECT_EQ(wav.samples.size(), 123u * 2 * wav.rate / 1000);
    std::vector<Tone> sweep;
    for (uint32_t hz = 2500; hz >= 50; hz -= 20) sweep.push_back({hz, 2});
    ASSERT_EQ(sweep.back().hz, 60u);
    expect_tones(wav, sweep);
    std::filesystem::remove(path);
}

TEST(WavSpeaker, UnwritableFileIsReportedOnStandardError) {
    SoundRig rig("wav:/nonexistent-varnoke-dir/out.wav");
    play_error_melody();
    ::testing::internal::CaptureStderr();
    rig.speaker->finish();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot write the sound file /nonexistent-varnoke-dir/out.wav: No such file"),
              std::string::npos)
        << err;
}

// What a backend did with both sounds of the program.
struct Heard {
    int bells;
    bool wav_written;
    uint64_t ms;
    bool warned;
};

Heard play_both_sounds(const std::string& setting, const std::string& wav_path) {
    ::testing::internal::CaptureStderr();
    SoundRig rig(setting);
    play_falling_sweep();
    play_error_melody();
    rig.speaker->finish();
    bool warned = !::testing::internal::GetCapturedStderr().empty();
    bool written = std::filesystem::exists(wav_path);
    std::filesystem::remove(wav_path);
    return {rig.terminal.bells(), written, rig.clock.total_ms, warned};
}

TEST(SoundSetting, PicksTheBackend) {
    std::string wav = temp_path("select.wav");
    constexpr uint64_t kBothSoundsMs = 123 * 2 + 1875;
    // Whatever "auto" finds on this machine (a PC speaker or the bell), every
    // setting that means auto does the same.
    Heard automatic = play_both_sounds("auto", wav);
    EXPECT_FALSE(automatic.warned);
    EXPECT_FALSE(automatic.wav_written);
    struct Case {
        std::string setting;
        Heard expected;
    } cases[] = {
        {"off", {0, false, kBothSoundsMs, false}},
        {"bell", {2, false, kBothSoundsMs, false}},
        {"wav:" + wav, {0, true, kBothSoundsMs, false}},
        {"", {automatic.bells, false, kBothSoundsMs, false}},
        {"garbage", {automatic.bells, false, kBothSoundsMs, true}},
        {"wav:", {automatic.bells, false, kBothSoundsMs, true}},
        {"OFF", {automatic.bells, false, kBothSoundsMs, true}},
    };
    for (const Case& c : cases) {
        Heard h = play_both_sounds(c.setting, wav);
        EXPECT_EQ(h.bells, c.expected.bells) << c.setting;
        EXPECT_EQ(h.wav_written, c.expected.wav_written) << c.setting;
        EXPECT_EQ(h.ms, c.expected.ms) << c.setting;
        EXPECT_EQ(h.warned, c.expected.warned) << c.setting;
    }
}

TEST(BellSpeaker, RingsOnTheFirstToneOfEachSound) {
    SoundRig rig("bell");
    Speaker& s = *rig.speaker;
    s.tone(440);
    s.delay(5);
    s.tone(880);
    s.off();
    s.off();
    EXPECT_EQ(rig.terminal.bells(), 1);
    s.tone(0);  // a zero tone is silence too: the next tone is a new sound
    s.tone(100);
    EXPECT_EQ(rig.terminal.bells(), 2);
}

// The device speaker with a pipe for a device: each tone sent is a number
// in the pipe.
void send_to_pipe(int fd, uint32_t hz) {
    ssize_t n = write(fd, &hz, sizeof hz);
    (void)n;
}

std::vector<uint32_t> drain(int fd) {
    std::vector<uint32_t> sent;
    uint32_t hz;
    while (read(fd, &hz, sizeof hz) == static_cast<ssize_t>(sizeof hz)) sent.push_back(hz);
    return sent;
}

struct DevicePipe {
    DevicePipe() {
        EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    }
    ~DevicePipe() {
        close(fds[0]);
        if (fds[1] >= 0) close(fds[1]);
    }
    int fds[2] = {-1, -1};
};

TEST(DeviceSpeaker, SwitchesOffAndClosesTheDeviceAtFinish) {
    DevicePipe device;
    VirtualClock clock;
    {
        DeviceSpeaker s(device.fds[1], send_to_pipe, clock);
        device.fds[1] = -1;  // the speaker owns it now
        s.tone(320);
        s.delay(200);
        s.off();
        s.tone(160);
        s.finish();
        s.tone(999);  // after finish nothing reaches the device
    }
    EXPECT_EQ(drain(device.fds[0]), (std::vector<uint32_t>{320, 0, 160, 0}));
    EXPECT_EQ(clock.total_ms, 200u);
    char byte;
    EXPECT_EQ(read(device.fds[0], &byte, 1), 0) << "the device is still open";
}

TEST(DeviceSpeakerDeathTest, KillingSignalSwitchesTheToneOff) {
    DevicePipe device;
    VirtualClock clock;
    EXPECT_EXIT(
        {
            DeviceSpeaker s(dup(device.fds[1]), send_to_pipe, clock);
            s.tone(440);
            raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(drain(device.fds[0]), (std::vector<uint32_t>{440, 0}));
}

// VARNOKE_BINARY, else the program in the build directory above this test.
std::string built_program() {
    if (const char* set = std::getenv("VARNOKE_BINARY"); set && *set) return set;
    std::error_code ec;
    auto beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "varnok";
    return !ec && std::filesystem::exists(beside) ? beside.string() : std::string();
}

// The built program, from a scheduler (no terminal), asked for its usage
// screen: the usage box plays the error melody into the WAV file.
TEST(SoundSettingEndToEnd, BinaryWritesTheErrorMelodyToWav) {
    std::string binary = built_program();
    if (binary.empty()) GTEST_SKIP() << "the built varnok was not found (set VARNOKE_BINARY)";
    TempBoard board;
    board.write_config(board.path("DISP/NEWS.BBS"), "Test Board", 5);
    std::filesystem::create_symlink(std::filesystem::absolute(binary), board.program());
    std::string wav = board.path("melody.wav");
    std::string sound = "VARNOKE_SOUND=wav:" + wav;
    std::vector<char*> env{sound.data()};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VARNOKE_SOUND=", 14) != 0) env.push_back(*e);
    env.push_back(nullptr);
    std::string program = board.program(), help = "/H";
    char* argv[] = {program.data(), help.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &files, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&files);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Wav melody;
    ASSERT_TRUE(read_wav(wav, melody));
    expect_tones(melody, kErrorMelody);
}

}  // namespace
