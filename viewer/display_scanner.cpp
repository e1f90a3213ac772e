#include "viewer/display_scanner.h"

#include <cctype>

#include "viewer/display_codes.h"

namespace {
constexpr int kTabStop = 8;
}

bool DisplayScanner::open(const std::string& path) { return file_.open(path, DosFile::Mode::read); }

DisplayScanner::Ahead DisplayScanner::take() {
    if (ahead_count_ > 0) {
        Ahead a = ahead_[ahead_first_];
        ahead_first_ = (ahead_first_ + 1) % ahead_.size();
        --ahead_count_;
        return a;
    }
    uint64_t at = static_cast<uint64_t>(file_.tell());
    return {file_.get(), at};
}

int DisplayScanner::peek(size_t i) {
    while (ahead_count_ <= i) {
        uint64_t at = static_cast<uint64_t>(file_.tell());
        int c = file_.get();
        if (c == EOF) return EOF;
        ahead_[(ahead_first_ + ahead_count_++) % ahead_.size()] = {c, at};
    }
    return ahead_[(ahead_first_ + i) % ahead_.size()].ch;
}

void DisplayScanner::drop_ahead(size_t n) {
    ahead_first_ = (ahead_first_ + n) % ahead_.size();
    ahead_count_ -= n;
}

uint64_t DisplayScanner::next_offset() {
    return ahead_count_ == 0 ? static_cast<uint64_t>(file_.tell()) : ahead_[ahead_first_].offset;
}

bool DisplayScanner::new_row(const ScanPoint& at) {
    ++row_;
    col_ = 0;
    return sink_->row_started(row_, at);
}

bool DisplayScanner::put(uint8_t ch, uint64_t offset, uint32_t name_shown) {
    if (col_ == kScreenCols && !new_row({offset, attr_, name_shown})) return false;
    sink_->cell(row_, col_++, {ch, attr_});
    return true;
}

bool DisplayScanner::show_board_name(uint64_t offset, uint32_t skip) {
    const std::string& name = *board_name_;
    for (size_t i = skip; i < name.size(); ++i)
        if (!put(static_cast<uint8_t>(name[i]), offset, static_cast<uint32_t>(i))) return false;
    return true;
}

void DisplayScanner::go_to(uint64_t offset) {
    // Page after page, a scan starts where the last one ended: the buffers
    // and the look-ahead carry on instead of being read again.
    if (offset == next_offset()) return;
    ahead_count_ = 0;
    file_.seek(static_cast<long>(offset));
}

PageEnd DisplayScanner::scan_page(const ScanPoint& from, uint64_t first_row, PageSink& sink, ScanPoint& next) {
    go_to(from.offset);
    sink_ = &sink;
    row_ = first_row;
    col_ = 0;
    attr_ = from.attr;
    bool pause_on_line = false;
    uint32_t name_skip = from.name_shown;
    constexpr uint32_t kProgressEvery = 1u << 24;   // characters between reports
    for (uint32_t count = 1;; ++count) {
        if (count % kProgressEvery == 0 && progress_) progress_(next_offset(), static_cast<uint64_t>(file_.size()));
        Ahead a = take();
        if (a.ch == EOF) {
            next = {a.offset, attr_, 0};
            return pause_on_line ? PageEnd::pause : PageEnd::file_end;
        }
        if (a.ch == '\n') {
            if (pause_on_line) {
                next = {next_offset(), attr_, 0};
                return PageEnd::pause;
            }
            if (!new_row({next_offset(), attr_, 0})) {
                next = {next_offset(), attr_, 0};
                return PageEnd::stopped;
            }
            continue;
        }
        bool going = true;
        display_code::Match code;
        if (a.ch == '@') {
            // Only as much look-ahead as the code that the next character
            // may start: a colour code takes three more, the words more.
            int first = peek(0);
            size_t need = first == 'S' ? display_code::board_name.size() - 1
                        : first == 'N' ? display_code::pause.size() - 1
                        : first == 'C' ? display_code::clear_screen.size() - 1
                        : std::isxdigit(first) ? 3 : 0;
            char text[display_code::longest];
            size_t n = 1;
            text[0] = '@';
            for (; n <= need; ++n) {
                int c = peek(n - 1);
                if (c == EOF) break;
                text[n] = static_cast<char>(c);
            }
            code = display_code::match(std::string_view(text, n));
            if (code.kind == display_code::Kind::board_name && !board_name_) code = {};
            if (code.length > 1) drop_ahead(code.length - 1);
        }
        switch (code.kind) {
            case display_code::Kind::colour: attr_ = code.attr; break;
            case display_code::Kind::clear_screen:
                row_ = 0;
                col_ = 0;
                pause_on_line = false;
                sink.cleared({next_offset(), attr_, 0});
                break;
            case display_code::Kind::pause:
                // A pause right after the 80th column waits on the next row.
                if (col_ == kScreenCols) going = new_row({a.offset, attr_, 0});
                if (going) sink.paused(row_, col_);
                pause_on_line = true;
                break;
            case display_code::Kind::board_name:
                going = show_board_name(a.offset, name_skip);
                break;
            case display_code::Kind::none:
                if (a.ch == '\t') {
                    if (col_ == kScreenCols) going = new_row({a.offset, attr_, 0});
                    int stop = (col_ / kTabStop + 1) * kTabStop;
                    while (going && col_ < stop) sink.cell(row_, col_++, {' ', attr_});
                } else {
                    going = put(static_cast<uint8_t>(a.ch), a.offset);
                }
                break;
        }
        name_skip = 0;
        if (!going) {
            next = {a.offset, attr_, 0};
            return PageEnd::stopped;
        }
    }
}

bool DisplayScanner::at_file_end(const ScanPoint& point) {
    go_to(point.offset);
    return peek(0) == EOF;
}
