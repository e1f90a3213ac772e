// Gives the terminal back when the process is ended by a signal while the
// program has it: a hang-up, SIGINT (Ctrl-C), SIGTERM, or a crash. The
// handlers write precomputed bytes (leave the alternate screen, reset the
// attributes, show the cursor), put back the tty modes saved before start-up,
// then let the signal end the process as it would have.
#pragma once

#include <termios.h>

#include <string_view>

// Installs the handlers: they write to `out_fd` and set the modes of
// `tty_fd` back to `saved` (null when they could not be read).
void arm_terminal_restore(int out_fd, int tty_fd, const termios* saved);
// The bytes the handlers write; set once the terminal's capabilities are known.
void set_terminal_reset_bytes(std::string_view bytes);
// Puts the previous handlers back.
void disarm_terminal_restore();
