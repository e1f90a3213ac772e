// The box that says there is no import file, and the open that shows it.
#include "console/screen_ops.h"
#include "console/window.h"
#include "news/body_and_web_page.h"
#include "news/import_file.h"
#include "run/run_end.h"
#include "run/screens.h"
#include "run/sounds.h"

namespace {

constexpr const char* kMissingImportLines[] = {
    "\n *********************************************************\n\n",
    "                   Problem Found!  \n\n",
    " *********************************************************\n",
    "  \n",
    "   NO Import File was found from the VARNOK.WCX program. \n",
    "   The Newsletter was NOT properly processed. \n",
    "               ***   Please Check it.  *** \n",
    "  \n",
    "       The Program Attempted to use the imported   \n ",
    "       file but could not find it.  \n\n ",
};

constexpr uint16_t kMissingImportPause = 60;

}  // namespace

void show_missing_import_box() {
    clear_screen();
    draw_backdrop();
    if (open_window(2, 10, 22, 70, border_double, 0x4F, 0x4F) == 0) fatal_error(2);
    box_shadow();
    for (const char* line : kMissingImportLines) window_puts(line);
    play_error_melody();
    pause(kMissingImportPause);
}

void open_import_file(DosFile& file, const std::string& path) {
    if (file.open(path, DosFile::Mode::read)) return;
    show_missing_import_box();
    fatal_error(7);
}
