#include "viewer/view_program.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dosfs/file_error.h"
#include "kit/keyboard.h"
#include "kit/platform.h"
#include "kit/screen_ops.h"
#include "viewer/board_name.h"
#include "viewer/display_check.h"
#include "viewer/export_formats.h"
#include "exports/export_pass.h"
#include "exports/export_target.h"
#include "viewer/echomail_command.h"
#include "viewer/finding_lines.h"
#include "viewer/package_check.h"
#include "viewer/view_command_line.h"
#include "viewer/view_navigation.h"
#include "viewer/view_screen.h"

#ifndef VARNOKE_VERSION
#error "VARNOKE_VERSION is set by the build from the project's version"
#endif

namespace {

ViewOutcome failure(int code, const std::string& text, const std::string& before = "") {
    return {code, "", before + "varnok-view: " + text + "\n"};
}

std::string base_name(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

ViewOutcome export_file(const ViewCommand& command, DisplayDocument& document, std::optional<std::string> name,
                        std::string warnings) {
    if (command.format->name_note && command.output != "-") {
        std::string note = command.format->name_note(command.output, command.options);
        if (!note.empty()) warnings += "varnok-view: warning: " + note + "\n";
    }
    ExportTarget target;
    std::string error;
    if (!target.open(command.output, document.identity(), error)) return failure(view_exit::failed, error, warnings);
    ExportOutput out(target.fd());
    // Art whose SAUCE record says iCE is exported as iCE where the format can say it.
    ExportOptions options = command.options;
    if (document.ice() && (command.format->accepts & export_option::ice)) options.ice = true;
    ExportContext context{options, command.file == "-" ? "standard input" : base_name(command.file), std::move(name),
                          document.modification_time(), command.page};
    std::unique_ptr<ExportSink> sink = command.format->make(context, out);
    ExportPassResult result = run_export(document.scanner(), *sink, command.page);
    if (!result.page_found) {
        target.abandon();
        return failure(view_exit::failed,
                       "no page " + std::to_string(*command.page) + " in " + command.file + ": it has " +
                           std::to_string(result.pages_seen) + (result.pages_seen == 1 ? " page" : " pages"),
                       warnings);
    }
    if (!out.flush()) {
        int saved = errno;
        target.abandon();
        return failure(view_exit::failed, "cannot write " + command.output + ": " + std::strerror(saved), warnings);
    }
    if (!target.commit(error)) return failure(view_exit::failed, error, warnings);
    return {view_exit::done, "", warnings};
}

// Findings go to standard output as FILE:LINE:COLUMN: message, through
// `stream_out` a block at a time when there is one.
// With --for PACKAGE, FILE is read in that package's codes (the board's
// own, Wildcat's, are what --check reads without it).
ViewOutcome check_file(const std::string& file, const std::optional<std::string>& board, const ExportFormat* package,
                       const std::string& warnings, const OutputStream& stream_out) {
    ViewOutcome outcome{view_exit::done, "", warnings, view_exit::report_not_written};
    FindingLines lines(file, outcome.out, stream_out);
    auto report = [&](const Finding& f) {
        lines.add(f);
        outcome.exit_code = view_exit::findings;
    };
    bool read = package && package->package != "wildcat" ? check_package_file(file, package->package, report)
                                                         : check_display_file(file, board, report);
    lines.finish();
    if (!read) return failure(view_exit::bad_usage, "cannot read " + file + ": " + file_error_text(errno, file), warnings);
    return outcome;
}

// A long scan (a page of hundreds of megabytes, End in a big file) says how
// far it has got on the bottom row of the screen it started from.
void show_progress(uint64_t offset, uint64_t size) {
    char line[kScreenCols + 1];
    int n = std::snprintf(line, sizeof line, " Reading the newsletter: %llu of %llu MB ",
                          static_cast<unsigned long long>(offset >> 20), static_cast<unsigned long long>(size >> 20));
    std::string row(line, static_cast<size_t>(std::clamp(n, 0, kScreenCols)));
    row.resize(kScreenCols, ' ');
    put_glyphs(kScreenRows - 1, 0, kMorePromptAttr, row);
    refresh_screen();
}

// Shows the document on `terminal` until a quit key; the terminal is given
// back (the shell's screen as it was) on every way out.
void view_document(DisplayDocument& document, Terminal& terminal, Clock& clock, Speaker& speaker) {
    install_platform(terminal, clock, speaker);
    init_video();
    document.scanner().set_progress(show_progress);
    try {
        ViewPlace place;
        for (;;) {
            show_screen(view_screen(document, place));
            uint16_t code = read_key();
            if (is_quit_key(code)) break;
            place = move_view(document, place, code);
        }
    } catch (...) {
        document.scanner().set_progress(nullptr);
        terminal.finish(current_screen(), true);
        speaker.finish();
        throw;
    }
    document.scanner().set_progress(nullptr);
    terminal.finish(current_screen(), true);
    speaker.finish();
}

}  // namespace

ViewOutcome run_view_program(const std::vector<std::string>& args, const TerminalSource& terminal, Clock& clock,
                             Speaker& speaker, const OutputStream& stream_out, const std::string& codeset) {
    if (is_echomail_command(args)) return run_echomail_command(args);
    std::string error;
    std::optional<ViewCommand> command = parse_view_command(args, error);
    if (!command) return {view_exit::bad_usage, "", "varnok-view: " + error + "\n" + view_usage()};
    if (command->action == ViewCommand::Action::help) return {view_exit::done, view_usage(), ""};
    if (command->action == ViewCommand::Action::version)
        return {view_exit::done, "varnok-view " VARNOKE_VERSION "\n", ""};

    // Standard input has no VARNOK.CFG beside it: its name comes from --board alone.
    std::string warnings, warning;
    std::optional<std::string> name;
    if (command->board_name) name = board_name_argument(*command->board_name, codeset);
    if (!name && command->file != "-") {
        name = board_name_beside(command->file, warning);
        if (!warning.empty()) warnings = "varnok-view: " + warning + "\n";
    }
    if (command->action == ViewCommand::Action::check) return check_file(command->file, name, command->check_for, warnings, stream_out);
    DisplayDocument document;
    if (!document.open(command->file, name, error, command->from)) return failure(view_exit::failed, error, warnings);
    if (command->action == ViewCommand::Action::export_file) return export_file(*command, document, name, warnings);

    Terminal* screen = terminal();
    if (!screen)
        return failure(view_exit::failed,
                       "viewing needs a terminal; use --html OUT or --ansi OUT to export " + command->file, warnings);
    view_document(document, *screen, clock, speaker);
    return {view_exit::done, "", warnings};
}
