// Window size changes (SIGWINCH). The handler only notes the change, and
// whether the window was smaller than the 80 x 25 screen at some moment
// since the last look, and wakes whoever waits for a key through a pipe;
// the renderer picks the new size up and redraws outside the handler.
#pragma once

struct ResizeNews {
    bool changed = false;
    // Smaller than 80 x 25 after one of the changes, even if no longer.
    bool was_too_small = false;
};

// Installs the handler, which reads the size of `tty_fd`; returns the
// pipe's read end to poll (-1 if no pipe).
int watch_resizes(int tty_fd);
// Puts the previous handler back and closes the pipe.
void stop_watching_resizes();
// What changed since the last call; empties the pipe.
ResizeNews take_resize();
