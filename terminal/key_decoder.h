// Terminal key sequences turned into PC key codes. The terminal sends bytes:
// plain characters, control characters, and escape sequences for the keys
// that have no character (xterm, the Linux console, tmux/screen and rxvt each
// have their own forms). decode_key takes one key off the front of the bytes
// read so far; it knows nothing of the terminal itself, so it is tested with
// byte strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct DecodedKey {
    // Bytes taken off the front. 0: the bytes so far begin a longer sequence
    // and the caller should wait for more (only when not `complete`).
    size_t length = 0;
    // The PC key code; none when the bytes are dropped (a sequence of a key
    // the PC has no code for, a pasted character outside ASCII).
    std::optional<uint16_t> code;
};

// Decodes the first key of `bytes` (not empty). `complete` says that no more
// bytes are coming soon (the escape delay has passed), so a lone ESC is ESC
// and ESC + one character is that character with Alt. `erase` is the byte the
// terminal sends for Backspace (the tty's erase character, DEL or Ctrl-H);
// the other of the two is Ctrl-Backspace.
DecodedKey decode_key(std::string_view bytes, bool complete, uint8_t erase = 0x7F);
