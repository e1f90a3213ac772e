// Keys read from a tty-like descriptor (a pipe here): the escape delay, the
// keyboard buffer, and waking for a redraw.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "kit/key_codes.h"
#include "terminal/terminal_input.h"

namespace {

using namespace std::chrono_literals;

class Pipe {
public:
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    Pipe() { EXPECT_EQ(pipe(fds_), 0); }
    ~Pipe() {
        close(fds_[0]);
        // After hang_up the descriptor is -1 and must not be closed a second time.
        if (fds_[1] >= 0) close(fds_[1]);
    }
    int read_end() const { return fds_[0]; }
    void send(const std::string& bytes) { ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // This is the only write end, so closing it gives the reader end of file.
    void hang_up() { close(fds_[1]), fds_[1] = -1; }

private:
    int fds_[2];
};

constexpr auto kDelay = 40ms;

TEST(TerminalInput, LoneEscIsEscAfterTheDelay) {
    Pipe tty;
    TerminalInput input(tty.read_end(), kDelay, 0x7F);
    tty.send("\x1b");
    EXPECT_FALSE(input.key_waiting());   // could still become Alt-X or an arrow
    auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(input.next_key(), key::esc);
    // The 5 ms of slack means a wait of 35 ms is enough to pass.
    EXPECT_GE(std::chrono::steady_clock::now() - began, kDelay - 5ms);
}

TEST(TerminalInput, EscAndXTogetherAreAltX) {
    Pipe tty;
    TerminalInput input(tty.read_end(), kDelay, 0x7F);
    tty.send("\x1bx\x1b[B");
    EXPECT_EQ(input.next_key(), key::alt_x);
    EXPECT_EQ(input.next_key(), key::down);
}

TEST(TerminalInput, SequenceSplitWithinTheDelayIsOneKey) {
    Pipe tty;
    // The long delay leaves ample room for the 20 ms pause, even on a busy machine.
    TerminalInput input(tty.read_end(), 2000ms, 0x7F);
    std::thread late([&] {
        std::this_thread::sleep_for(20ms);
        tty.send("OP");
    });
    tty.send("\x1b");
    EXPECT_EQ(input.next_key(), key::f1);
    // The thread uses tty by reference and must end before tty does; destroying it unjoined would
    // also terminate the program.
    late.join();
}

TEST(TerminalInput, FlushDropsWhatWasTyped) {
    Pipe tty;
    TerminalInput input(tty.read_end(), kDelay, 0x7F);
    tty.send("abc\x1b[");   // the rest of this arrow comes after the flush
    EXPECT_TRUE(input.key_waiting());
    input.flush();
    EXPECT_FALSE(input.key_waiting());
    // The A completes the arrow begun before the flush and is dropped with it, so the half-read
    // sequence has to be remembered across the flush.
    tty.send("Ay");
    EXPECT_EQ(input.next_key(), key::for_char('y'));
}

TEST(TerminalInput, PastedUtf8NeverBecomesAKey) {
    Pipe tty;
    TerminalInput input(tty.read_end(), kDelay, 0x7F);
    tty.send("\xc3\xa9\xe2\x95\x90z");
    // Dropped bytes do not end the wait: next_key goes on to the z, since an empty result is what
    // a redraw gives.
    EXPECT_EQ(input.next_key(), key::for_char('z'));
}

TEST(TerminalInput, WakesForARedraw) {
    Pipe tty, wake;
    TerminalInput input(tty.read_end(), kDelay, 0x7F, wake.read_end());
    wake.send("r");
    // Nothing was typed, so only the byte on the second pipe can end this wait.
    EXPECT_EQ(input.next_key(), std::nullopt);
}

TEST(TerminalInput, TerminalGoneIsAnErrorNotAHang) {
    Pipe tty;
    TerminalInput input(tty.read_end(), kDelay, 0x7F);
    tty.hang_up();
    EXPECT_THROW(input.next_key(), std::runtime_error);
}

TEST(TerminalInput, EscapeDelayFromEnvironment) {
    setenv("ESCDELAY", "100", 1);
    EXPECT_EQ(escape_delay_from_environment(), 100ms);
    // A value that is not a number gives the same 25 ms as no value at all.
    setenv("ESCDELAY", "soon", 1);
    EXPECT_EQ(escape_delay_from_environment(), 25ms);
    unsetenv("ESCDELAY");
    EXPECT_EQ(escape_delay_from_environment(), 25ms);
}

}  // namespace
