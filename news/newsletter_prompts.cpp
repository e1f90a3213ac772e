#include "news/newsletter_prompts.h"

#include <sys/stat.h>

#include <cerrno>

#include "dosfs/dos_path.h"
#include "kit/attributes.h"
#include "kit/keyboard.h"
#include "kit/screen_ops.h"
#include "kit/window.h"
#include "news/checked_output.h"
#include "run/open_files.h"
#include "run/run_end.h"
#include "run/screens.h"
#include "run/sounds.h"

namespace {

constexpr const char* kDeleteOption = " You have the option to delete the OLD newsletter.  ";
constexpr const char* kDeleteQuestion = "\n Delete Previous Newsletter?  \033AnN\b";
constexpr const char* kNotFound = "\n ***  Could not find the old Newsletter  ";
constexpr const char* kCreateQuestion = "\n Create NEW Newsletter?  \033AnN\b";
constexpr const char* kNotFoundAdvice[] = {
    "\n  File wasn't found make sure you are running this program \n",
    "  from the current dir & the Paths are correct in VARNOK.CFG \n",
};
constexpr uint8_t kPromptAttr = attr::bright_white_on_brown, kAdviceAttr = attr::bright_white_on_red;

void open_prompt_box(uint8_t attr, int top, int bottom) {
    if (open_window(top, 5, bottom, 70, border_single, attr, attr) == 0) fatal_error(FatalError::kit);
    box_shadow();
}

// What the operator typed before the question was shown does not answer it.
char ask_yes_no() {
    flush_keyboard();
    show_cursor();
    return ask_key("YN", 'N');
}

// The operator's Y empties the file at once, before the new one exists.
void empty_newsletter(const TrustedTarget& newsletter, const std::string& path) {
    DosFile file;
    if (file.open_in(newsletter, DosFile::Mode::write,
                     DosFile::regular_only | DosFile::no_follow | DosFile::board_access)) {
        errno = 0;
        if (!file.close()) end_on_file_failure(exit_code::failed, "empty", "the newsletter file", path, errno);
        return;
    }
    // A missing file that cannot be created leads to the create prompt; one
    // that exists and cannot be emptied would keep the pages asked away.
    int error = errno;
    if (newsletter.identity().known())
        end_on_file_failure(exit_code::failed, "empty", "the newsletter file", path, error);
}

void ask_delete_previous(const TrustedTarget& newsletter, const std::string& path, bool quiet) {
    open_prompt_box(kPromptAttr, 9, 13);
    window_puts(kDeleteOption);
    window_puts(kDeleteQuestion);
    if (!quiet) play_falling_sweep();
    if (ask_yes_no() == 'Y') empty_newsletter(newsletter, path);
    window_puts("\n");
    close_window();
}

// Returns when the operator wants a new newsletter; ends the run otherwise.
void ask_create_new(const std::string& path) {
    open_prompt_box(kPromptAttr, 9, 13);
    window_puts(kNotFound);
    window_puts(kCreateQuestion);
    if (ask_yes_no() == 'Y') {
        close_window();
        return;
    }
    open_prompt_box(kAdviceAttr, 16, 20);
    for (const char* line : kNotFoundAdvice) window_puts(line);
    close_run_files();
    end_process(exit_code::failed, "",
                "varnok: no newsletter file at " + full_path(path) + ", and no new one was wanted; nothing was changed");
}

}  // namespace

bool choose_earlier_pages_source(DosFile& source, const TrustedTarget& newsletter, const std::string& path,
                                 bool quiet) {
    ask_delete_previous(newsletter, path, quiet);
    if (source.open_in(newsletter, DosFile::Mode::read,
                       DosFile::regular_only | DosFile::no_follow | DosFile::read_ahead))
        return true;
    ask_create_new(path);
    return false;
}
