#include "news/import_text.h"

#include <unistd.h>

#include <algorithm>

namespace {

bool holds_text(std::string_view piece) {
    return piece.find_first_not_of(std::string_view(" \t\n\r\v\f\0", 7)) != std::string_view::npos;
}

// How much is looked at after a Ctrl-Z for text that it hides.
constexpr size_t kLookPastEndMark = 64 * 1024;

// Where the text of `file`, read to its end, stopped at a Ctrl-Z with text
// after it (more than kLookPastEndMark bytes count as text): the Ctrl-Z's
// offset; -1 otherwise.
long hidden_by_end_mark(DosFile& file, long& after) {
    const long stop = file.tell(), size = file.size();
    if (stop < 0 || size <= stop) return -1;
    // A read that stopped at the Ctrl-Z is before or just after it.
    std::string bytes(std::min(static_cast<size_t>(size - stop), kLookPastEndMark) + 1, '\0');
    const long from = stop > 0 ? stop - 1 : 0;
    const ssize_t got = pread(file.fd(), bytes.data(), bytes.size(), from);
    if (got <= 0) return -1;
    bytes.resize(static_cast<size_t>(got));
    const size_t mark = bytes.find(static_cast<char>(DosFile::kCtrlZ));
    if (mark == std::string::npos || mark > 1) return -1;
    const long at = from + static_cast<long>(mark);
    after = size - at - 1;
    std::string rest = bytes.substr(mark + 1);
    std::erase(rest, static_cast<char>(DosFile::kCtrlZ));
    return holds_text(rest) || static_cast<size_t>(after) > kLookPastEndMark ? at : -1;
}

}  // namespace

bool decide_import_encodings(std::vector<ImportSource>& sources) {
    bool text = false;
    for (ImportSource& source : sources) {
        DosFile file;
        open_import_file(file, source.path, source.shown_path);
        OutsideEncodingScan scan;
        std::string piece;
        bool editor_wrote_it = false;
        while (read_import_piece(file, source.editor_pages, piece, editor_wrote_it)) {
            if (!editor_wrote_it) scan.add(piece);
            text = text || holds_text(piece);
        }
        source.encoding = scan.result();
    }
    return text;
}

bool NewsLines::open_next_file() {
    if (next_source_ >= sources_.size()) return false;
    const ImportSource& source = sources_[next_source_++];
    open_import_file(file_, source.path, source.shown_path);
    converter_ = OutsideTextConverter(source.encoding);
    file_done_ = false;
    line_ = 1, nul_lines_ = 0, first_nul_line_ = 0;
    return true;
}

void NewsLines::finish_file() {
    const std::string& name = sources_[next_source_ - 1].name;
    long after = 0;
    const long end_mark = hidden_by_end_mark(file_, after);
    file_.close();
    file_done_ = true;
    std::string report = replacement_report(converter_, name);
    if (!report.empty()) notes_ += "varnok: " + report + "\n";
    if (nul_lines_ > 0)
        notes_ += "varnok: " + std::to_string(nul_lines_) + (nul_lines_ == 1 ? " line of " : " lines of ") + name +
                  " held a NUL byte, which ends the text of its line: the rest not published (the first line " +
                  std::to_string(first_nul_line_) + ")\n";
    if (end_mark >= 0)
        notes_ += "varnok: a Ctrl-Z at byte " + std::to_string(end_mark) + " of " + name +
                  " ends its news, as in a DOS file: the " + std::to_string(after) +
                  (after == 1 ? " byte after it is" : " bytes after it are") + " not published\n";
}

bool NewsLines::next(std::string& line) {
    for (;;) {
        // A piece read ends at its line feed, so a line feed in the text
        // gathered so far can only be its last byte.
        const bool line_ended = !pending_.empty() && pending_.back() == '\n';
        if ((line_ended && pending_.size() <= kLongestNewsLine) || pending_.size() >= kLongestNewsLine ||
            (file_done_ && !pending_.empty())) {
            size_t take = std::min(pending_.size(), kLongestNewsLine);
            line.assign(pending_, 0, take);
            pending_.erase(0, take);
            if (line.find('\0') != std::string::npos && nul_lines_++ == 0) first_nul_line_ = line_;
            if (line.back() == '\n') ++line_;
            return true;
        }
        if (file_done_) {
            if (!open_next_file()) return false;
            continue;
        }
        std::string piece;
        bool editor_wrote_it = false;
        if (read_import_piece(file_, sources_[next_source_ - 1].editor_pages, piece, editor_wrote_it)) {
            pending_ += editor_wrote_it ? converter_.pass_cp437(piece) : converter_.convert(piece);
        } else {
            pending_ += converter_.finish();
            finish_file();
        }
    }
}
