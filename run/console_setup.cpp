#include "run/console_setup.h"

#include "console/help.h"
#include "console/hot_keys.h"
#include "console/key_codes.h"
#include "console/screen_ops.h"
#include "run/quit.h"
#include "run/run_end.h"
#include "run/run_state.h"

void set_up_console() {
    RunState& run = the_run();
    init_video();
    read_cursor(run.saved_cursor_row, run.saved_cursor_col);
    run.saved_screen = save_screen();
    if (!run.saved_screen) fatal_error(4);
    bind_hot_key(key::alt_x, confirm_quit);
    bind_hot_key(key::esc, confirm_quit);
    define_help(run.paths.help_file, key::f1, 0x4F, 0x4E, 0x4F, 0x74, on_help_open);
    set_help_category(1);
}
