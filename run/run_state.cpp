#include "run/run_state.h"

RunState& the_run() {
    static RunState state;
    return state;
}

void reset_run_state() { the_run() = RunState{}; }
