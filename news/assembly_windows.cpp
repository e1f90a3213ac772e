#include "news/assembly_windows.h"

#include "kit/attributes.h"
#include "kit/screen_ops.h"
#include "kit/window.h"
#include "run/run_end.h"
#include "run/screens.h"

namespace {
constexpr const char* kActivityTitle = "[ Activity Window ]";
constexpr const char* kImportedFileProcessed = "    Processed imported file \n ";
constexpr const char* kBbsFormatProcessing = "  Processing NEWSLTR BBS format!   \r ";
constexpr const char* kTempFileMissing = "\n ******  Could not find TEMP file! \n";
constexpr uint8_t kActivityAttr = attr::bright_white_on_blue;
constexpr uint8_t kProblemAttr = attr::bright_white_on_red;
}  // namespace

void open_activity_window() {
    if (open_window(16, 5, 20, 74, border_single, kActivityAttr, kActivityAttr) == 0) fatal_error(FatalError::kit);
    set_title(kActivityTitle, title_centre, kActivityAttr);
    set_text_attr(kActivityAttr);
}

void report_imported_file_processed() { window_puts(kImportedFileProcessed); }

void report_bbs_format_processing() { window_puts(kBbsFormatProcessing); }

void show_missing_body_file_box() {
    clear_screen();
    draw_backdrop();
    show_welcome_box();
    if (open_window(14, 26, 18, 55, border_single, kProblemAttr, kProblemAttr) == 0) fatal_error(FatalError::kit);
    window_puts(kTempFileMissing);
}
