#include "run/sounds.h"

#include "kit/kit_state.h"
#include "kit/screen_ops.h"

void play_error_melody() {
    // What the sound belongs to is on the screen before it plays.
    refresh_screen();
    Speaker* s = kit().speaker;
    if (!s) return;
    for (int i = 0; i < 3; ++i) {
        s->tone(320);
        s->delay(200);
        s->tone(160);
        s->delay(425);
    }
    s->off();
}

void play_falling_sweep() {
    refresh_screen();
    Speaker* s = kit().speaker;
    if (!s) return;
    for (int hz = 2500; hz >= 50; hz -= 20) {
        s->tone(static_cast<uint32_t>(hz));
        s->delay(2);
    }
    s->off();
}
