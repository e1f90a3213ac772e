/*
 * Turns bytes from a tty into a queue of key codes. read_some appends to a byte buffer and stamps
 * the time, and decode cuts whole keys off its front; what remains is an unfinished sequence,
 * forced through once the escape delay has passed. next_key sleeps in poll until a key is ready,
 * while key_waiting and flush take only what has already come.
 */
#include "terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "terminal/key_decoder.h"

namespace {
constexpr std::chrono::milliseconds kDefaultEscapeDelay{25};
constexpr long kLongestEscapeDelay = 10000;
}  // namespace

std::chrono::milliseconds escape_delay_from_environment() {
    const char* text = std::getenv("ESCDELAY");
    if (!text || !*text) return kDefaultEscapeDelay;
    char* end = nullptr;
    long ms = std::strtol(text, &end, 10);
    // Trailing text such as "30ms" gives the default, as does a number too big for long, which
    // strtol clamps beyond the limit; 0 is accepted.
    if (*end != '\0' || ms < 0 || ms > kLongestEscapeDelay) return kDefaultEscapeDelay;
    return std::chrono::milliseconds(ms);
}

TerminalInput::TerminalInput(int tty_fd, std::chrono::milliseconds escape_delay, uint8_t erase, int wake_fd)
    : fd_(tty_fd), escape_delay_(escape_delay), erase_(erase), wake_fd_(wake_fd) {}

// Reads what the tty holds now, without waiting. False at end of input.
bool TerminalInput::read_some() {
    char buffer[512];
    for (;;) {
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            bytes_.append(buffer, static_cast<size_t>(n));
            last_byte_ = std::chrono::steady_clock::now();
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN only means nothing is there yet; a read of 0 bytes or another error ends the
        // input.
        return n < 0 && errno == EAGAIN;
    }
}

void TerminalInput::read_pending() {
    pollfd p{fd_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        if (!read_some()) break;
    }
}

void TerminalInput::decode(bool complete) {
    while (!bytes_.empty()) {
        DecodedKey k = decode_key(bytes_, complete, erase_);
        // Length 0 means the sequence is not whole yet: its bytes stay for a later call, and the
        // loop would spin without this exit.
        if (k.length == 0) break;
        bytes_.erase(0, k.length);
        if (drop_next_) drop_next_ = false;
        else if (k.code) keys_.push_back(*k.code);
    }
}

bool TerminalInput::escape_delay_over() const {
    return std::chrono::steady_clock::now() - last_byte_ >= escape_delay_;
}

std::optional<uint16_t> TerminalInput::next_key() {
    for (;;) {
        decode(false);
        // Whole keys are cut first, so only a leftover that has waited out the delay is taken as
        // it stands.
        if (!bytes_.empty() && escape_delay_over()) decode(true);
        if (!keys_.empty()) {
            uint16_t code = keys_.front();
            keys_.pop_front();
            return code;
        }
        int timeout = -1;
        if (!bytes_.empty()) {
            auto left = escape_delay_ - (std::chrono::steady_clock::now() - last_byte_);
            // Rounded up, so that 0.4 ms left waits 1 ms instead of polling with 0 over and over.
            timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
            if (timeout < 0) timeout = 0;
        }
        pollfd p[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        int n = poll(p, wake_fd_ >= 0 ? 2 : 1, timeout);
        if (n < 0 && errno != EINTR) throw std::runtime_error("cannot read the terminal");
        // After a timeout or a signal, the top of the loop checks the delay again.
        if (n <= 0) continue;
        // Waking goes before typed bytes, which stay in the tty for the next call.
        if (wake_fd_ >= 0 && (p[1].revents & POLLIN)) return std::nullopt;
        // Hang-ups and errors also go through read_some, so bytes still held are read before the
        // end is reported.
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            if (!read_some()) throw std::runtime_error("the terminal has gone away");
        }
    }
}

bool TerminalInput::key_waiting() {
    read_pending();
    decode(false);
    if (!bytes_.empty() && escape_delay_over()) decode(true);
    return !keys_.empty();
}

void TerminalInput::flush() {
    read_pending();
    decode(false);
    if (!bytes_.empty() && escape_delay_over()) decode(true);
    keys_.clear();
    // A sequence whose first bytes were typed before the flush is dropped
    // whole when its last bytes arrive.
    if (!bytes_.empty()) drop_next_ = true;
}
