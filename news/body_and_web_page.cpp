#include "news/body_and_web_page.h"

#include "dosfs/dos_path.h"
#include "news/body_file.h"
#include "news/import_claim.h"
#include "news/import_text.h"
#include "news/missing_import_box.h"
#include "news/web_page.h"
#include "run/board_lock.h"
#include "run/run_end.h"

namespace {

// A day without news: an import file with nothing but blanks and line ends
// is no news to publish. It ends the run as a missing one does, and goes
// (the run's claimed copy of it), so that the next day starts clean.
[[noreturn]] void end_without_news(const std::vector<ImportSource>& sources, const std::string& import_file) {
    for (const ImportSource& source : sources) remove_dos_file(source.path);
    show_missing_import_box();
    fatal_error(FatalError::import_file_problem,
                "varnok: import file " + full_path(import_file) +
                    " was empty (no text, blank lines at most): nothing published, the file removed");
}

}  // namespace

FileIdentity write_body_and_web_page(const RunValues& run, const std::optional<ByteRange>& editor_pages,
                                     std::string& notes) {
    const RunPaths& p = run.paths;
    std::vector<ImportSource> sources = claim_import_files(p, editor_pages);
    // Edit mode publishes what the operator saved, blank pages too.
    if (!decide_import_encodings(sources) && run.mode == RunMode::import) end_without_news(sources, p.import_file);
    FileIdentity body = write_body_file(sources, p.body_file, notes);
    notes += write_web_page({sources, p.start_template, p.end_template, run.configuration.board_name, run.date_stamp,
                             run.web_news_as_html},
                            p.web_page, board_link_trust(p));
    return body;
}
