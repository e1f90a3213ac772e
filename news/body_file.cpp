#include "news/body_file.h"

#include "kit/kit_strings.h"
#include "news/checked_output.h"
#include "news/import_file.h"
#include "news/news_text.h"
#include "news/page_layout.h"
#include "run/run_end.h"

namespace {

constexpr size_t kBodyColumns = 72;

// The news text of one piece as it stands in a body line: line ends turned
// into blanks, then padded or cut to 72 columns.
std::string body_text(std::string piece) {
    // The line feed that ends a news line becomes a trailing blank.
    for (char& c : piece)
        if (c == '\n' || c == '\r') c = ' ';
    set_length(piece, kBodyColumns);
    return piece;
}

}  // namespace

void write_body_file(const std::string& import_path, const std::string& body_path) {
    DosFile import;
    open_import_file(import, import_path);
    DosFile body;
    if (!body.open(body_path, DosFile::Mode::write)) fatal_error(FatalError::import_file_problem);
    CheckedOutput out(body, exit_code_of(FatalError::import_file_problem), "the body file", body_path);
    std::string piece;
    while (import.read_line(piece, kImportLineLimit))
        out.write(page_layout::body_line(body_text(news_text(piece, false))));
    out.close();
}
