#include "kit/kit_state.h"

Kit& kit() {
    static Kit instance;
    return instance;
}

void install_platform(Terminal& terminal, Clock& clock, Speaker& speaker) {
    Kit& k = kit();
    k = Kit{};
    k.terminal = &terminal;
    k.clock = &clock;
    k.speaker = &speaker;
}
