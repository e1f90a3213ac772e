#include "display/display_scanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "display/byte_scan.h"
#include "display/display_codes.h"

namespace {

constexpr int kTabStop = 8;
constexpr size_t kBlock = 1 << 18;            // bytes a read
constexpr size_t kCodeWindow = 32;            // raw bytes kept in view to look a code up
constexpr size_t kSlack = 16;                 // room past the bytes read
constexpr uint64_t kProgressEvery = 1 << 24;  // bytes between progress reports
constexpr uint8_t kCtrlZ = 0x1A;
constexpr Cell kBlank{' ', kScreenAttr};
constexpr ScreenRow kBlankRow = [] {
    ScreenRow r{};
    r.fill(kBlank);
    return r;
}();

// The bytes that end a run of plain text: those the screen model or text
// mode treat apart.
constexpr ByteSet kSpecialBytes{'\n', '\r', '\t', '@', kCtrlZ};
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = kSpecialBytes.has(static_cast<uint8_t>(c));
    return t;
}();
// All that decides where a page ends.
constexpr ByteSet kPageMarks{'\n', '@', kCtrlZ};
// What text mode drops or stops at.
constexpr ByteSet kCrOrEnd{'\r', kCtrlZ};


// How many bytes from `p` on (at most `n`) are plain text.
size_t plain_run(const uint8_t* p, size_t n) { return byte_scan::find(p, n, kSpecialBytes); }

// How many of the 16 bytes from the "@" at `p` (16 readable) come before
// the first CR or Ctrl-Z: text mode would drop or stop there, so a code
// that reaches that far could hide behind it, and one that ends before it
// can be compared as it lies.
size_t bytes_before_cr_or_end(const uint8_t* p) { return byte_scan::find(p, 16, kCrOrEnd); }

// The bytes after "@" that may begin a code: hexadecimal digits, the first
// letters of the word codes, and a CR, which text mode drops.
constexpr std::array<bool, 256> kCodeStart = [] {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'A'; c <= 'F'; ++c) t[c] = t[c + 32] = true;
    for (int c : {int{'C'}, int{'N'}, int{'S'}, int{'\r'}}) t[c] = true;
    return t;
}();

// True when the "@" at `p` (3 bytes after it readable) is text for
// certain, told from these bytes alone: no code starts with what follows
// it, or a hexadecimal digit follows that no colour code can go on from
// ("@1Fone", "@7 "). A CR or a Ctrl-Z where a code could go on leaves it
// to the look-up.
bool at_is_text(const uint8_t* p) {
    if (!kCodeStart[p[1]]) return true;
    if (display_code::hex_value[p[1]] < 0 || p[1] == 'C') return false;   // "@CLS@", "@N@@PAUSE@", "@SYSTEM.BBSNAME@", a CR
    auto ends_code = [](uint8_t c) { return c == '\r' || c == kCtrlZ; };
    if (display_code::hex_value[p[2]] < 0) return !ends_code(p[2]);
    return p[3] != '@' && !ends_code(p[3]);
}

// `n` characters in one attribute, as cells.
void put_run(Cell* cells, const uint8_t* p, size_t n, uint8_t attr) {
    static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1);
    byte_scan::pair_with(p, n, attr, reinterpret_cast<uint8_t*>(cells));
}

}  // namespace

DisplayScanner::DisplayScanner() : buf_(kBlock + kCodeWindow + kSlack) {
    p_ = end_ = origin_ = buf_.data();
    clear_row();
}

DisplayScanner::~DisplayScanner() {
    if (own_fd_) close(fd_);
}

bool DisplayScanner::open(const std::string& path, std::string& error) {
    if (own_fd_) close(fd_);
    fd_ = -1;
    own_fd_ = false;
    int fd;
    if (path == "-") {
        fd = STDIN_FILENO;
    } else {
        // Not waited on: a FIFO without a writer would hang the open.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        if (fd != STDIN_FILENO) close(fd);
        return false;
    }
    if (path != "-") {
        if (!S_ISREG(st.st_mode)) {
            close(fd);
            error = "will not read " + path + ": " +
                    (S_ISDIR(st.st_mode)    ? "a directory"
                     : S_ISFIFO(st.st_mode) ? "a FIFO (use \"-\" to read standard input)"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                  : "not a regular file");
            return false;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        own_fd_ = true;
    }
    fd_ = fd;
    seekable_ = S_ISREG(st.st_mode) && lseek(fd, 0, SEEK_CUR) == 0;
    size_ = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    identity_ = identity_of(st);
    if (S_ISREG(st.st_mode)) modified_ = static_cast<int64_t>(st.st_mtime);
    else modified_.reset();
    p_ = end_ = origin_ = buf_.data();
    base_ = 0;
    eof_ = false;
    progress_at_ = kProgressEvery;
    return true;
}

void DisplayScanner::put_back(std::string_view bytes) {
    if (bytes.size() > kBlock) throw std::logic_error("put_back: more than a block");
    std::memcpy(buf_.data(), bytes.data(), bytes.size());
    p_ = origin_ = buf_.data();
    end_ = p_ + bytes.size();
    base_ = 0;
}

// The buffer empty: the next block read.
bool DisplayScanner::fill() {
    base_ += static_cast<uint64_t>(end_ - origin_);
    p_ = end_ = origin_ = buf_.data();
    if (eof_ || fd_ < 0) return false;
    for (;;) {
        ssize_t n = ::read(fd_, buf_.data(), kBlock);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error(std::string("cannot read the display file: ") + std::strerror(errno));
        if (n == 0) eof_ = true;
        end_ = buf_.data() + n;
        if (offset() >= progress_at_) report_progress();
        return n > 0;
    }
}

// At least `n` bytes in view from p_ on, unless the file ends first.
bool DisplayScanner::ensure(size_t n) {
    while (static_cast<size_t>(end_ - p_) < n && !eof_ && fd_ >= 0) {
        size_t kept = static_cast<size_t>(end_ - p_);
        base_ += static_cast<uint64_t>(p_ - origin_);
        std::memmove(buf_.data(), p_, kept);
        p_ = origin_ = buf_.data();
        end_ = p_ + kept;
        ssize_t got;
        do got = ::read(fd_, buf_.data() + kept, buf_.size() - kSlack - kept);
        while (got < 0 && errno == EINTR);
        if (got < 0) throw std::runtime_error(std::string("cannot read the display file: ") + std::strerror(errno));
        if (got == 0) eof_ = true;
        end_ += got;
    }
    return static_cast<size_t>(end_ - p_) >= n;
}

void DisplayScanner::report_progress() {
    progress_at_ = offset() + kProgressEvery;
    if (progress_) progress_(offset(), size_);
}

void DisplayScanner::go_to(uint64_t offset) {
    // Page after page, a scan starts where the last one ended, or in the
    // buffer still held: nothing is read again.
    uint64_t held_end = base_ + static_cast<uint64_t>(end_ - origin_);
    if (offset >= base_ && offset <= held_end) {
        p_ = origin_ + (offset - base_);
        return;
    }
    if (!seekable_ || lseek(fd_, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
        throw std::runtime_error("cannot go back in the display file");
    }
    base_ = offset;
    p_ = end_ = origin_ = buf_.data();
    eof_ = false;
}

// The code that the "@" at p_ starts, looked up on the characters text mode
// gives (CRs skipped, a Ctrl-Z the end).
DisplayScanner::Code DisplayScanner::code_here() {
    if (end_ - p_ < static_cast<ptrdiff_t>(kCodeWindow)) ensure(kCodeWindow);
    if (end_ - p_ >= 4)
        if (int colour = display_code::colour_at(p_); colour >= 0)
            return {static_cast<int>(display_code::Kind::colour), 4, static_cast<uint8_t>(colour)};
    // The other codes, and most "@"s that are text, are told where they lie
    // when no CR or Ctrl-Z comes before their end: "@CLS@" and the pause
    // code at the end of a line are compared before its CR.
    if (end_ - p_ >= static_cast<ptrdiff_t>(display_code::longest)) {
        size_t clean = bytes_before_cr_or_end(p_);
        auto is = [&](std::string_view code) {
            return code.size() <= clean && std::memcmp(p_, code.data(), code.size()) == 0;
        };
        using display_code::Kind;
        if (p_[1] == 'C' && is(display_code::clear_screen))
            return {static_cast<int>(Kind::clear_screen), display_code::clear_screen.size(), 0};
        if (p_[1] == 'N' && is(display_code::pause)) return {static_cast<int>(Kind::pause), display_code::pause.size(), 0};
        if (p_[1] == 'S' && board_name_ && is(display_code::board_name))
            return {static_cast<int>(Kind::board_name), display_code::board_name.size(), 0};
        if (clean == display_code::longest) return {static_cast<int>(Kind::none), 1, 0};
    }
    char text[display_code::longest];
    size_t raw_after[display_code::longest];
    size_t n = 0, raw = 0, avail = static_cast<size_t>(end_ - p_);
    while (n < display_code::longest && raw < avail) {
        uint8_t c = p_[raw++];
        if (c == '\r') continue;
        if (c == kCtrlZ) break;
        text[n] = static_cast<char>(c);
        raw_after[n++] = raw;
    }
    display_code::Match m = display_code::match(std::string_view(text, n));
    if (m.kind == display_code::Kind::board_name && !board_name_) m = {};
    if (m.kind == display_code::Kind::none) return {static_cast<int>(display_code::Kind::none), 1, 0};
    return {static_cast<int>(m.kind), raw_after[m.length - 1], m.attr};
}

void DisplayScanner::clear_row() { row_cells_ = kBlankRow; }

bool DisplayScanner::new_row(const ScanPoint& at) {
    sink_->row_done(row_, row_cells_);
    if (draws_) clear_row();
    ++row_;
    col_ = 0;
    used_ = false;
    return sink_->row_started(row_, at);
}

void DisplayScanner::end_page() {
    if (used_) sink_->row_done(row_, row_cells_);
    if (draws_) clear_row();
}

bool DisplayScanner::put(uint8_t ch, uint64_t offset, uint32_t name_shown) {
    if (col_ == kScreenCols && !new_row({offset, attr_, name_shown})) return false;
    if (draws_) row_cells_[col_] = {ch, attr_};
    ++col_;
    used_ = true;
    return true;
}

bool DisplayScanner::show_board_name(uint64_t offset, uint32_t skip) {
    const std::string& name = *board_name_;
    for (size_t i = skip; i < name.size(); ++i)
        if (!put(static_cast<uint8_t>(name[i]), offset, static_cast<uint32_t>(i))) return false;
    return true;
}

// Most pieces of text are short and end on the row they start on: those
// are drawn here, in the scan's loop; the rest go to take_rows_of_text.
inline bool DisplayScanner::take_text(const uint8_t* from, const uint8_t* to) {
    size_t n = static_cast<size_t>(to - from);
    if (n == 0) return true;
    if (!draws_ || n > static_cast<size_t>(kScreenCols - col_)) return take_rows_of_text(from, n);
    put_run(row_cells_.data() + col_, from, n, attr_);
    col_ += static_cast<int>(n);
    used_ = true;
    return true;
}

bool DisplayScanner::take_rows_of_text(const uint8_t* from, size_t n) {
    if (draws_) {
        // A row's part at a time, each in one store of the run.
        for (;;) {
            size_t k = std::min(n, static_cast<size_t>(kScreenCols - col_));
            put_run(row_cells_.data() + col_, from, k, attr_);
            col_ += static_cast<int>(k);
            used_ = used_ || k > 0;
            from += k;
            n -= k;
            if (n == 0) return true;
            p_ = from;
            if (!new_row({offset(), attr_, 0})) return false;
        }
    }
    // Counted only: the characters that start a row are the one written at
    // column 80, and every 80th after it.
    size_t wrap = col_ == kScreenCols ? 0 : static_cast<size_t>(kScreenCols - col_);
    if (wrap >= n) {
        col_ += static_cast<int>(n);
        used_ = true;
        return true;
    }
    for (;; wrap += kScreenCols) {
        p_ = from + wrap;
        if (!new_row({offset(), attr_, 0})) return false;
        if (wrap + kScreenCols >= n) break;
    }
    col_ = static_cast<int>(n - wrap);
    used_ = true;   // the last row has text (new_row took the mark off)
    return true;
}

bool DisplayScanner::scan_ahead(bool pause_on_line) {
    const uint8_t* q = p_;
    const uint8_t* text = p_;   // the first character not yet counted
    // Whole blocks of 32, with the 3 bytes after a mark in the buffer.
    while (end_ - q >= 32 + 3) {
        uint32_t mask = byte_scan::mark32(q, kSpecialBytes);
        size_t block = 32;
        while (mask) {
            unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
            const uint8_t* m = q + i;
            if (int colour = display_code::colour_at(m); colour >= 0) {
                if (!take_text(text, m)) return false;
                attr_ = static_cast<uint8_t>(colour);
                text = m + 4;
                if (i + 4 >= 32) {
                    block = i + 4;
                    break;
                }
                mask &= ~0u << (i + 4);
                continue;
            }
            if (*m == '@' && at_is_text(m)) {   // counted with the text around it
                mask &= mask - 1;
                continue;
            }
            if (!take_text(text, m)) return false;
            text = m + 1;
            if (*m == '\r') {   // dropped, as text mode drops it
                mask &= mask - 1;
                continue;
            }
            if (*m == '\n' && !pause_on_line) {
                p_ = m + 1;
                if (!new_row({offset(), attr_, 0})) return false;
                mask &= mask - 1;
                continue;
            }
            // A tab, another code, the page's or the file's end: the
            // character-by-character scan takes it.
            p_ = m;
            return true;
        }
        q += block;
    }
    if (!take_text(text, q)) return false;
    p_ = q;
    return true;
}

PageEnd DisplayScanner::scan_page(const ScanPoint& from, uint64_t first_row, PageSink& sink, ScanPoint& next) {
    go_to(from.offset);
    sink_ = &sink;
    draws_ = sink.draws();
    row_ = first_row;
    col_ = 0;
    used_ = false;
    attr_ = from.attr;
    clear_row();
    bool pause_on_line = false;
    uint32_t name_skip = from.name_shown;
    for (;;) {
        if (p_ == end_ && !fill()) {
            next = {offset(), attr_, 0};
            end_page();
            return pause_on_line ? PageEnd::pause : PageEnd::file_end;
        }
        if (name_skip == 0 && !scan_ahead(pause_on_line)) {
            next = {offset(), attr_, 0};
            return PageEnd::stopped;
        }
        if (p_ == end_) continue;
        uint8_t c = *p_;
        if (!kSpecial[c]) {
            size_t run = plain_run(p_, static_cast<size_t>(end_ - p_));
            while (run > 0) {
                if (col_ == kScreenCols && !new_row({offset(), attr_, 0})) {
                    next = {offset(), attr_, 0};
                    return PageEnd::stopped;
                }
                size_t n = std::min(run, static_cast<size_t>(kScreenCols - col_));
                if (draws_) put_run(row_cells_.data() + col_, p_, n, attr_);
                col_ += static_cast<int>(n);
                p_ += n;
                run -= n;
                used_ = true;
            }
            name_skip = 0;
            continue;
        }
        uint64_t at = offset();
        bool going = true;
        switch (c) {
            case '\r': ++p_; continue;
            case kCtrlZ:
                next = {at, attr_, 0};
                end_page();
                return pause_on_line ? PageEnd::pause : PageEnd::file_end;
            case '\n':
                ++p_;
                if (pause_on_line) {
                    next = {offset(), attr_, 0};
                    end_page();
                    return PageEnd::pause;
                }
                if (!new_row({offset(), attr_, 0})) {
                    next = {offset(), attr_, 0};
                    return PageEnd::stopped;
                }
                name_skip = 0;
                continue;
            case '\t': {
                ++p_;
                if (col_ == kScreenCols) going = new_row({at, attr_, 0});
                int stop = (col_ / kTabStop + 1) * kTabStop;
                if (going) {
                    for (; col_ < stop; ++col_)
                        if (draws_) row_cells_[col_] = {' ', attr_};
                    used_ = true;
                }
                break;
            }
            default: {   // '@'
                if (int colour = end_ - p_ >= 4 ? display_code::colour_at(p_) : -1; colour >= 0) {
                    attr_ = static_cast<uint8_t>(colour);
                    p_ += 4;
                    break;
                }
                // An "@" that is text for certain needs no look-up (an
                // e-mail address, "@ noon").
                if (end_ - p_ >= 4 && at_is_text(p_)) {
                    ++p_;
                    going = put('@', at);
                    break;
                }
                Code code = code_here();
                p_ += code.raw;
                switch (static_cast<display_code::Kind>(code.kind)) {
                    case display_code::Kind::colour: attr_ = code.attr; break;
                    case display_code::Kind::clear_screen:
                        row_ = 0;
                        col_ = 0;
                        used_ = false;
                        pause_on_line = false;
                        if (draws_) clear_row();
                        sink.cleared({offset(), attr_, 0});
                        break;
                    case display_code::Kind::pause:
                        // A pause right after the 80th column waits on the next row.
                        if (col_ == kScreenCols) going = new_row({at, attr_, 0});
                        if (going) {
                            sink.paused(row_, col_);
                            used_ = true;
                        }
                        pause_on_line = true;
                        break;
                    case display_code::Kind::board_name: going = show_board_name(at, name_skip); break;
                    case display_code::Kind::none: going = put('@', at); break;
                }
            }
        }
        name_skip = 0;
        if (!going) {
            next = {at, attr_, 0};
            return PageEnd::stopped;
        }
    }
}

PageEnd DisplayScanner::skip_page(const ScanPoint& from, ScanPoint& next) {
    go_to(from.offset);
    uint8_t attr = from.attr;
    bool pause_on_line = false;
    for (;;) {
        if (p_ == end_ && !fill()) {
            next = {offset(), attr, 0};
            return pause_on_line ? PageEnd::pause : PageEnd::file_end;
        }
        // The common case where it lies: colour codes and line feeds, 32
        // bytes of marks at a time, with a whole code's room after them in
        // the buffer.
        const uint8_t* p = p_;
        const uint8_t* const safe_end = end_ - std::min<size_t>(end_ - p_, 2 * kCodeWindow);
        bool slow = false, ended = false;
        while (p < safe_end && !slow) {
            uint32_t mask = byte_scan::mark32(p, kPageMarks);
            size_t next_block = 32;
            while (mask) {
                unsigned i = static_cast<unsigned>(__builtin_ctz(mask));
                const uint8_t* q = p + i;
                if (*q == '\n') {
                    if (pause_on_line) {
                        p = q + 1;
                        slow = ended = true;
                        break;
                    }
                    mask &= mask - 1;
                    continue;
                }
                if (int colour = display_code::colour_at(q); colour >= 0) {
                    attr = static_cast<uint8_t>(colour);
                    if (i + 4 >= 32) {
                        next_block = i + 4;
                        break;
                    }
                    mask &= ~0u << (i + 4);
                    continue;
                }
                // An "@" that no code can start with is text.
                if (*q == '@' && !kCodeStart[q[1]]) {
                    mask &= mask - 1;
                    continue;
                }
                // Anything else is looked at one character at a time.
                p = q;
                slow = true;
                break;
            }
            if (!slow) p += next_block;
        }
        p_ = p;
        if (ended) {
            next = {offset(), attr, 0};
            return PageEnd::pause;
        }
        if (p_ == end_) continue;
        // The rest, one mark at a time.
        p_ += byte_scan::find(p_, static_cast<size_t>(end_ - p_), kPageMarks);
        if (p_ == end_) continue;
        if (*p_ == kCtrlZ) {
            next = {offset(), attr, 0};
            return pause_on_line ? PageEnd::pause : PageEnd::file_end;
        }
        if (*p_ == '\n') {
            ++p_;
            if (pause_on_line) {
                next = {offset(), attr, 0};
                return PageEnd::pause;
            }
            continue;
        }
        Code code = code_here();
        p_ += code.raw;
        switch (static_cast<display_code::Kind>(code.kind)) {
            case display_code::Kind::colour: attr = code.attr; break;
            case display_code::Kind::clear_screen: pause_on_line = false; break;
            case display_code::Kind::pause: pause_on_line = true; break;
            default: break;
        }
    }
}

bool DisplayScanner::at_file_end(const ScanPoint& point) {
    go_to(point.offset);
    return !ensure(1) || *p_ == kCtrlZ;
}
