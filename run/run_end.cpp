#include "run/run_end.h"

#include "console/kit_error.h"
#include "console/screen_ops.h"
#include "run/run_state.h"

void end_process(int code, const std::string& message) { throw RunEnded{code, message}; }

void end_run() {
    RunState& run = the_run();
    if (run.saved_screen) restore_screen(*run.saved_screen);
    set_cursor(run.saved_cursor_row, run.saved_cursor_col);
    show_cursor();
    end_process(0);
}

const char* fatal_error_message(int code) {
    switch (code) {
        case 1: return kit_error_text();
        case 2: return "Help Operation ERROR ";
        case 4: return "Save Screen problem ";
        case 6: return "Problem with File!!!! ";
        case 7: return "Problem with import File!!!! ";
    }
    return "Unknown error ";
}

void fatal_error(int code) { end_process(code, "\n" + std::string(fatal_error_message(code)) + "\n"); }
