#include "run/run_end.h"

#include "kit/kit_error.h"
#include "kit/screen_ops.h"
#include "run/run_state.h"

void end_process(int code, const std::string& message) { throw RunEnded{code, message}; }

void end_run() {
    RunState& run = the_run();
    if (run.saved_screen) restore_screen(*run.saved_screen);
    set_cursor(run.saved_cursor_row, run.saved_cursor_col);
    show_cursor();
    end_process(exit_code::done);
}

const char* fatal_error_message(FatalError error) {
    switch (error) {
        case FatalError::kit: return kit_error_text();
        case FatalError::help_operation: return "Help Operation ERROR ";
        case FatalError::save_screen: return "Save Screen problem ";
        case FatalError::file_problem: return "Problem with File!!!! ";
        case FatalError::import_file_problem: return "Problem with import File!!!! ";
    }
    return "Unknown error ";
}

void fatal_error(FatalError error) {
    end_process(exit_code_of(error), "\n" + std::string(fatal_error_message(error)) + "\n");
}
