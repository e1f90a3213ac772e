// The box that says there is no import file.
#include "news/missing_import_box.h"

#include "kit/attributes.h"
#include "kit/screen_ops.h"
#include "kit/window.h"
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
constexpr uint8_t kBoxAttr = attr::bright_white_on_red;

}  // namespace

void show_missing_import_box() {
    clear_screen();
    draw_backdrop();
    if (open_window(2, 10, 22, 70, border_double, kBoxAttr, kBoxAttr) == 0) fatal_error(FatalError::help_operation);
    box_shadow();
    for (const char* line : kMissingImportLines) window_puts(line);
    play_error_melody();
    pause(kMissingImportPause);
}
