// Keys from the terminal: bytes read from the tty, cut into keys by the
// decoder. A sequence that has begun (ESC, ESC "[", half a UTF-8 character)
// waits at most the escape delay for its next byte; then what has come is
// taken as it stands, so a lone ESC is ESC and ESC "x" typed together is
// Alt-X.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

class TerminalInput {
public:
    // `wake_fd`, when not -1, is polled beside the tty: when it becomes
    // readable, next_key returns nothing so that the caller can redraw.
    TerminalInput(int tty_fd, std::chrono::milliseconds escape_delay, uint8_t erase, int wake_fd = -1);

    // Waits for the next key. Nothing: woken through wake_fd.
    // Throws std::runtime_error when the terminal has gone away.
    std::optional<uint16_t> next_key();
    // True when a whole key has been typed and not read; does not wait.
    bool key_waiting();
    // Drops everything typed so far, including bytes not yet read.
    void flush();

private:
    void read_pending();
    bool read_some();
    void decode(bool complete);
    bool escape_delay_over() const;

    int fd_;
    std::chrono::milliseconds escape_delay_;
    uint8_t erase_;
    int wake_fd_;
    std::string bytes_;
    std::deque<uint16_t> keys_;
    std::chrono::steady_clock::time_point last_byte_;
    bool drop_next_ = false;   // the rest of a sequence cut by flush()
};

// The escape delay: the ESCDELAY environment variable in milliseconds, as
// curses programs read it, else 25 ms.
std::chrono::milliseconds escape_delay_from_environment();
