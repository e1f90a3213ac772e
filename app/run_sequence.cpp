#include "app/run_sequence.h"

#include <cerrno>
#include <optional>

#include "app/configuration.h"
#include "app/console_setup.h"
#include "app/date_stamp.h"
#include "app/own_files.h"
#include "app/paths.h"
#include "app/web_page_setting.h"
#include "dosfs/config_lines.h"
#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "kit/screen_ops.h"
#include "news/assembly.h"
#include "news/body_and_web_page.h"
#include "news/colour_scheme.h"
#include "news/import_claim.h"
#include "news/newsletter_check.h"
#include "news/page_editor.h"
#include "run/board_lock.h"
#include "run/run_end.h"
#include "run/run_state.h"
#include "run/screen_texts.h"
#include "run/screens.h"
#include "run/signal_report.h"

namespace {

enum class Switch { none, quiet, import, help, unknown };

struct SwitchEntry {
    const char* text;
    Switch meaning;
};

// Upper and lower case are separate entries: "/Q " or "-q" is no switch.
constexpr SwitchEntry kSwitches[] = {
    {"/Q", Switch::quiet}, {"/q", Switch::quiet}, {"/I", Switch::import},
    {"/i", Switch::import}, {"/H", Switch::help}, {"/h", Switch::help},
};

Switch switch_of(const std::vector<std::string>& args) {
    if (args.size() <= 1) return Switch::none;
    if (args.size() > 2) return Switch::unknown;
    for (const SwitchEntry& e : kSwitches)
        if (args[1] == e.text) return e.meaning;
    return Switch::unknown;
}

constexpr const char* kNeedsTerminal =
    "varnok: edit mode needs a terminal to type the news on; use /I to import it unattended.";

std::string command_line_of(const std::vector<std::string>& args) {
    std::string line;
    for (size_t i = 1; i < args.size(); ++i) line += (i > 1 ? " " : "") + args[i];
    return line;
}

// Without a terminal nobody sees the usage box: its text goes to standard
// output instead.
std::string usage_text() {
    std::string text;
    for (const char* line : screen_text::usage_lines) text += line;
    return text + "\n";
}

struct UnpublishedNewsReturn {
    const RunPaths& paths;
    const TrustedTarget& newsletter;
    ~UnpublishedNewsReturn() {
        // An end of the run is already under way: a lock file that cannot be
        // written now leaves the claimed news to the next run.
        try {
            give_back_unpublished_news(paths, newsletter);
        } catch (const RunEnded&) {
        }
    }
};

// `notes` gets the lines for standard error that are no end of the run.
void run_sequence(const std::vector<std::string>& args, bool interactive, std::string& notes) {
    RunValues run;
    run.date_stamp = make_date_stamp();
    run.paths = make_working_paths(derive_home_directory(args.empty() ? std::string() : args[0]));
    set_up_console(run.paths);
    clear_screen();
    Switch sw = switch_of(args);
    std::string overlong_start;
    std::optional<Configuration> configuration = read_configuration(run.paths.config_file, &overlong_start);
    if (!configuration) {
        int error = errno;
        if (error == file_error::line_too_long)
            end_untouched(exit_code::no_configuration,
                          "varnok: line 2 of VARNOK.CFG at " + full_path(run.paths.config_file) +
                              " is longer than " + std::to_string(kLongConfigLineMax) +
                              " bytes, the longest path; it starts: " + start_of_line(overlong_start));
        show_config_error_box();
        const char* what = error == ENOENT ? "configuration file not found at" : "configuration file cannot be read at";
        end_process(exit_code::no_configuration, "", file_diagnostic(what, run.paths.config_file, error));
    }
    run.configuration = std::move(*configuration);
    switch (sw) {
        case Switch::none: run.mode = RunMode::edit; break;
        case Switch::quiet: run.mode = RunMode::edit, run.quiet = true; break;
        case Switch::import: run.mode = RunMode::import, run.quiet = true; break;
        case Switch::help:
        case Switch::unknown:
            // A help request, and a command line that is no switch at all,
            // show the usage box and touch no file.
            clear_screen();
            show_welcome_box();
            show_usage_box();
            if (sw == Switch::help) end_process(exit_code::done, interactive ? "" : usage_text());
            end_process(exit_code::failed, "",
                        "varnok: no such switch: " + command_line_of(args) + " (the switches are /Q, /I and /H)");
    }
    if (run.mode == RunMode::edit && !interactive)
        end_process(exit_code::failed, "", kNeedsTerminal);   // once, on standard error

    run.web_news_as_html = web_news_as_html();
    // Line 2 is resolved here once: every later step uses the directory
    // found, whatever links or names change meanwhile.
    resolve_trusted(run.configuration.newsletter, board_link_trust(run.paths), run.newsletter_file);
    refuse_own_file_as_newsletter(run.paths, run.configuration.newsletter, run.newsletter_file);
    notes = lock_board(run.paths, run.newsletter_file, run.mode, interactive);
    // However the run ends from here on, news it claimed and did not
    // publish is put back where it was found, under the lock still held.
    const UnpublishedNewsReturn give_back{run.paths, run.newsletter_file};
    set_news_state(NewsState::pending, full_path(run.paths.import_file));
    // From here on the messages name the file its path led to.
    run.configuration.newsletter = usable_newsletter(run.newsletter_file, run.configuration.newsletter);

    show_opening_screens(run.date_stamp, run.quiet);
    const int colour_scheme = probe_colour_scheme(run.newsletter_file);
    std::optional<ByteRange> editor_pages;
    if (run.mode == RunMode::edit) editor_pages = run_page_editor(run.paths);
    const FileIdentity body_file = write_body_and_web_page(run, editor_pages, notes);
    notes += assemble_newsletter(run, colour_scheme, body_file);
    show_closing_screens();
    end_run();
}

}  // namespace

RunOutcome run_program(const std::vector<std::string>& args, Terminal& terminal, Clock& clock, Speaker& speaker) {
    start_run_state(terminal, clock, speaker);
    set_news_state(NewsState::untouched);
    RunOutcome outcome{0, "", ""};
    std::string notes;
    try {
        run_sequence(args, terminal.interactive(), notes);
    } catch (const RunEnded& ended) {
        outcome = {ended.exit_code, ended.message, ended.diagnostic};
    } catch (...) {
        unlock_board();
        terminal.finish(current_screen(), screen_restored());
        speaker.finish();
        throw;
    }
    unlock_board();
    terminal.finish(current_screen(), screen_restored());
    speaker.finish();
    if (!outcome.diagnostic.empty()) outcome.diagnostic += "\n";
    outcome.diagnostic = notes + outcome.diagnostic;
    return outcome;
}
