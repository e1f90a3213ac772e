#include "news/earlier_pages.h"

#include <cstring>

#include "display/display_codes.h"
#include "dosfs/text_scan.h"

namespace {

constexpr size_t kNone = std::string_view::npos;
// A line is read in pieces of this many characters; a pause code counts
// only where one piece holds all of it.
constexpr size_t kPiece = kNewsletterLineLimit - 1;

const char* find_pause(const char* from, size_t size) { return text_scan::find_text(from, size, display_code::pause); }

// In `lines`, whole lines of the old newsletter as they are on disk (each
// ends in CR LF, no other CR), the end of the first piece that holds the
// pause code at or after `from`, `from` a piece boundary: where a page ends,
// as a copy piece by piece would find it. kNone when no page ends there.
size_t page_end(std::string_view lines, size_t from) {
    const char* data = lines.data();
    for (const char* hit; (hit = find_pause(data + from, lines.size() - from));) {
        size_t at = static_cast<size_t>(hit - data);
        const void* lf = memrchr(data, '\n', at);
        size_t line_start = lf ? static_cast<size_t>(static_cast<const char*>(lf) - data) + 1 : 0;
        size_t in_line = at - line_start;
        if (in_line % kPiece + display_code::pause.size() > kPiece) {
            from = at + 1;   // split between two pieces: no pause line
            continue;
        }
        // The piece ends 131 characters on, or with the line's own end: its
        // line feed is the character after the last one before the CR.
        size_t line_end = static_cast<size_t>(static_cast<const char*>(std::memchr(hit, '\n', lines.size() - at)) - data) + 1;
        size_t piece_end = in_line / kPiece * kPiece + kPiece;
        size_t characters = line_end - 2 - line_start;
        return piece_end > characters ? line_end : line_start + piece_end;
    }
    return kNone;
}

bool holds_pause(const std::string& piece) { return find_pause(piece.data(), piece.size()) != nullptr; }

}  // namespace

int copy_earlier_pages(DosFile& source, CheckedOutput& work, int page_limit) {
    int pages = 0;
    std::string line;
    // Nothing after the page_limit-th pause line reaches the work file, so
    // the rest of the old newsletter need not be read at all.
    while (pages < page_limit) {
        // Lines that the copy gives back as they are go as one block, from
        // the old newsletter's read buffer or by the kernel's copy (see
        // DosFile::write_copy); only their pause lines are counted.
        std::string_view lines = source.unchanged_lines();
        if (!lines.empty()) {
            for (size_t end = 0; pages < page_limit && (end = page_end(lines, end)) != kNone;)
                if (++pages == page_limit) lines = lines.substr(0, end);
            work.write_copy(lines, source.fd(), source.tell());
            source.skip(lines.size());
            continue;
        }
        if (!source.read_line(line, kNewsletterLineLimit)) break;
        work.write(line);
        if (holds_pause(line)) ++pages;
    }
    return pages;
}
