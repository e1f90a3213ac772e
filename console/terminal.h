// What the kit needs from the thing the operator looks at and types on. One
// implementation drives a real terminal through ncursesw; the headless one
// replays scripted keys for tests and unattended runs.
#pragma once

#include <cstdint>

#include "console/screen_model.h"

class Terminal {
public:
    virtual ~Terminal() = default;

    // Takes over the display (alternate screen, modes saved). Called once by
    // init_video before anything is drawn.
    virtual void start() = 0;

    // Shows the model as it is now. Cheap when little changed.
    virtual void present(const ScreenModel& screen) = 0;

    // Blocks until the operator presses a key; returns its PC key code (scan
    // code in the high byte, character in the low byte).
    virtual uint16_t wait_key() = 0;

    // True when a key has already been typed and not read.
    virtual bool key_waiting() = 0;

    // Drops every key that has been typed and not read yet.
    virtual void flush_keys() = 0;

    // Rings the terminal bell once (the bell speaker backend and BEL in help).
    virtual void bell() = 0;

    // Gives the terminal back. With restore_shell the operator's shell screen
    // and cursor come back as they were; otherwise the final model is printed
    // into the normal screen so that a box meant to stay remains readable.
    virtual void finish(const ScreenModel& final_screen, bool restore_shell) = 0;

    // True when there is an operator who can press keys.
    virtual bool interactive() const = 0;
};
