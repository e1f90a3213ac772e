#include "kit/wait.h"

#include "kit/kit_state.h"

void wait_ticks(uint32_t ticks) {
    Kit& k = kit();
    if (k.terminal) k.terminal->present(k.screen);
    if (k.clock) k.clock->wait_ticks(ticks);
}
