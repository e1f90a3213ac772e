#include "run/quit.h"

#include "console/dos_path.h"
#include "console/hot_keys.h"
#include "console/key_codes.h"
#include "console/keyboard.h"
#include "console/screen_ops.h"
#include "console/window.h"
#include "run/open_files.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "run/screen_texts.h"
#include "run/screens.h"

void confirm_quit() {
    HotKeyList kept = swap_hot_keys({});
    if (open_window(9, 26, 13, 58, border_single, 0x6F, 0x6F) == 0) fatal_error(1);
    box_shadow();
    window_puts(screen_text::quit_question);
    flush_keyboard();
    show_cursor();
    char answer = ask_key("YN", 'Y');
    if (answer == 'Y') {
        close_window();
        open_closing_box();
        pause(30);
        close_run_files();
        const RunPaths& p = the_run().paths;
        remove_dos_file(p.work_file);
        remove_dos_file(p.body_file);
        remove_dos_file(p.import_file);
        end_run();
    }
    close_window();
    swap_hot_keys(std::move(kept));
}

void on_help_open() {
    box_shadow();
    bind_hot_key(key::alt_x, confirm_quit);
}
