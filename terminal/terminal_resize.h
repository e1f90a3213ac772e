// Window size changes (SIGWINCH). The handler only notes the change and
// wakes whoever waits for a key through a pipe; the renderer picks the new
// size up and redraws outside the handler.
#pragma once

// Installs the handler; returns the pipe's read end to poll (-1 if no pipe).
int watch_resizes();
// Puts the previous handler back and closes the pipe.
void stop_watching_resizes();
// True once after each change; empties the pipe.
bool take_resize();
