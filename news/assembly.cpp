#include "news/assembly.h"

#include <unistd.h>

#include <cerrno>

#include "dosfs/byte_copy.h"
#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "dosfs/file_identity.h"
#include "dosfs/replace_file.h"
#include "kit/screen_ops.h"
#include "kit/window.h"
#include "news/assembly_windows.h"
#include "news/checked_output.h"
#include "news/earlier_pages.h"
#include "news/import_claim.h"
#include "news/import_file.h"
#include "news/newsletter_prompts.h"
#include "news/page_layout.h"
#include "run/board_lock.h"
#include "run/open_files.h"
#include "run/run_end.h"
#include "run/screens.h"
#include "run/signal_report.h"

namespace {

constexpr const char* kWorkFileUnreadable = "\n  *** Problem with Temporary Newsletter \r\n ";
constexpr const char* kNewsletterRole = "the newsletter file";

// The body file the conversion made, and no other: not through a link, and
// not another file put under its name since.
void open_body_file(DosFile& body, const std::string& path, const FileIdentity& made) {
    int error = 0;
    if (body.open(path, DosFile::Mode::read, DosFile::no_follow | DosFile::regular_only)) {
        if (identity_of(body.fd()) == made) return;
        body.close();
        error = file_error::replaced;
    } else {
        error = errno;
    }
    show_missing_body_file_box();
    show_usage_box();
    end_process(exit_code::failed, "", file_diagnostic("body file missing at", path, error));
}

// The work file is the run's own, like the body file: a stale one goes and
// a new one is created here. It is written from a thread of its own, while
// the old newsletter is read and scanned, and then read back through the
// same descriptor.
void open_work_file(DosFile& work, const std::string& path) {
    remove_dos_file(path);
    if (!work.open(path, DosFile::Mode::write_read, DosFile::fresh | DosFile::no_follow | DosFile::write_behind))
        fatal_error(FatalError::import_file_problem, file_diagnostic("work file cannot be created at", path, errno));
}

// The new page: header of the scheme, the body lines unchanged, footer.
void write_new_page(DosFile& body, CheckedOutput& work, int colour_scheme, const std::string& date_stamp) {
    work.write(page_layout::page_header(colour_scheme, date_stamp));
    std::string line;
    while (body.read_line(line, kImportLineLimit)) work.write(line);
    work.write(page_layout::page_footer());
}

// Import mode never prompts: a missing newsletter is created empty. One that
// cannot be opened at all ends the run before anything is lost: the old
// newsletter, the import file with the news and the web page stay as they are.
void open_newsletter_for_import(DosFile& source, const TrustedTarget& newsletter, const std::string& path) {
    errno = 0;
    if (!source.open_in(newsletter, DosFile::Mode::append_read,
                     DosFile::regular_only | DosFile::no_follow | DosFile::read_ahead | DosFile::board_access))
        end_on_file_failure(exit_code::failed, "open", kNewsletterRole, path, errno);
}

// Returns false when the new newsletter starts empty (edit mode, the
// operator's choice); otherwise `source`, if open, holds the earlier pages.
bool open_earlier_pages(const RunValues& run, DosFile& source, DosFile& work) {
    const std::string& path = run.configuration.newsletter;
    if (run.mode == RunMode::import) {
        open_newsletter_for_import(source, run.newsletter_file, path);
        return true;
    }
    if (run.configuration.page_limit == 0) return true;
    // A quit at a prompt closes the work file before deleting it.
    OpenFileGuard guard(work);
    return choose_earlier_pages_source(source, run.newsletter_file, path, run.quiet);
}

void end_for_unreadable_work_file(const RunPaths& p, int error) {
    clear_screen();
    close_run_files();
    remove_dos_file(p.body_file);
    remove_dos_file(p.work_file);
    remove_claimed_news();
    end_process(exit_code::failed, kWorkFileUnreadable,
                file_diagnostic("cannot read back the work file", p.work_file, error));
}

// A newsletter of several names (hard links) is replaced under its own name
// only: the other names keep the old text, and the operator is told.
std::string other_names_note(const FileReplacement& newsletter, const std::string& path) {
    const nlink_t names = newsletter.old_link_count();
    if (names <= 1) return "";
    const std::string others = std::to_string(names - 1);
    return "varnok: the newsletter file " + full_path(path) + " had " + std::to_string(names) +
           " hard links; it is replaced under this name only, and the other " + others +
           (names == 2 ? " name keeps" : " names keep") + " the old newsletter\n";
}

// The work file takes the place of the newsletter in one rename. Until then
// the old newsletter is untouched; any failure leaves it, and the run's
// files with the operator's news, as they were. Just before the rename the
// board's lock record says that the news is being published, so that a run
// killed after the rename is not published again by the next one.
// Gives the line for standard error of a newsletter of several names, or "".
std::string replace_newsletter(const RunValues& run, DosFile& work) {
    const RunPaths& p = run.paths;
    const TrustedTarget& target = run.newsletter_file;
    const std::string& newsletter_path = run.configuration.newsletter;
    // On the newsletter's own file system the work file itself becomes the
    // newsletter, in one pass over the news; elsewhere, or should that fail,
    // it is copied.
    const auto record = [&] {
        set_news_state(NewsState::publishing);
        record_publishing(p, target, identity_of(work.fd()));
    };
    errno = 0;
    if (rename_into_place(work.fd(), resolve_dos_path(p.work_file), target, record)) {
        set_news_state(NewsState::published);
        return "";
    }
    if (errno == file_error::untrusted_link)
        end_on_file_failure(exit_code::failed, "write", kNewsletterRole, newsletter_path, errno);
    set_news_state(NewsState::pending, file_keeping_the_news(p));
    if (lseek(work.fd(), 0, SEEK_SET) != 0) end_for_unreadable_work_file(p, errno);
    FileReplacement newsletter;
    errno = 0;
    if (!newsletter.begin(target, FileReplacement::NonRegular::refuse, record_temporary_file))
        end_on_file_failure(exit_code::failed, "write", kNewsletterRole, newsletter_path, errno);
    CheckedOutput out(newsletter.file(), exit_code::failed, kNewsletterRole, newsletter_path);
    // The work file is this run's own DOS text: every line end is CR LF,
    // there is no other CR and no Ctrl-Z, so a copy line by line in text
    // mode would give it back byte for byte. It is copied as bytes.
    errno = 0;
    if (!copy_bytes(work.fd(), newsletter.file().fd()) || !newsletter.seal()) out.fail(errno);
    set_news_state(NewsState::publishing);
    record_publishing(p, target, identity_of(newsletter.file().fd()));
    errno = 0;
    if (!newsletter.commit()) out.fail(errno);
    set_news_state(NewsState::published);
    return other_names_note(newsletter, newsletter_path);
}

}  // namespace

std::string assemble_newsletter(const RunValues& run, int colour_scheme, const FileIdentity& body_file) {
    const RunPaths& p = run.paths;
    DosFile body;
    open_body_file(body, p.body_file, body_file);
    DosFile work;
    open_work_file(work, p.work_file);
    CheckedOutput work_out(work, exit_code_of(FatalError::import_file_problem), "the work file", p.work_file);
    open_activity_window();
    write_new_page(body, work_out, colour_scheme, run.date_stamp);
    report_imported_file_processed();
    body.close();

    DosFile source;
    if (open_earlier_pages(run, source, work) && source.is_open())
        copy_earlier_pages(source, work_out, run.configuration.page_limit);
    report_bbs_format_processing();
    // Pages that could not be read would be lost from the new newsletter:
    // the old one stays as it is.
    if (!source.close() && source.read_error())
        end_on_file_failure(exit_code::failed, "read", kNewsletterRole, run.configuration.newsletter,
                            source.read_error());
    errno = 0;
    if (!work.flush()) work_out.fail(errno);

    const std::string notes = replace_newsletter(run, work);
    work.close();
    remove_dos_file(p.body_file);
    remove_claimed_news();
    remove_dos_file(p.work_file);
    record_run_files_removed();
    set_news_state(NewsState::done);
    close_window();
    return notes;
}
