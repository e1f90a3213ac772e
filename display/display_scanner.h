// Reads a display file as a caller's 80-column screen would show it, one
// newsletter page at a time, in memory that does not depend on the file: the
// file is read as the newsletter assembly reads it (DOS text: CR dropped, a
// Ctrl-Z ends it) through one buffer that scans carry on in page after
// page; runs of plain text are found (byte_scan.h) and drawn many bytes at
// a time, codes are looked up where
// they stand in the buffer, and each finished row goes to a sink.
//
// The screen model: text fills a row from column 0; a character written past
// column 79 starts the next row first (so a line of exactly 80 columns and
// its line feed make one row); a line feed starts the next row; a tab goes to
// the next multiple of 8. Other control bytes are shown as the PC's symbols.
// "@CLS@" empties the page: the rows before it are gone from the caller's
// screen. A page ends with the line that holds the pause code.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosfs/file_identity.h"
#include "kit/screen_model.h"

// A place where a scan can start again: the offset of the next character of
// the file, the attribute in force, and, when a row began inside the board's
// name, how many characters of the name were on the row before.
struct ScanPoint {
    uint64_t offset = 0;
    uint8_t attr = 0x07;
    uint32_t name_shown = 0;
    bool operator==(const ScanPoint&) const = default;
};

// The attribute of the caller's screen before any colour code.
inline constexpr uint8_t kScreenAttr = 0x07;

using ScreenRow = std::array<Cell, kScreenCols>;

class PageSink {
public:
    virtual ~PageSink() = default;
    // False when only the rows' number and starts are wanted, not their cells.
    virtual bool draws() const { return true; }
    // Row `row` is complete: the scan has moved past it (a line feed, a wrap,
    // the page's end). Cells nothing was written to are blanks in 0x07.
    virtual void row_done(uint64_t /*row*/, const ScreenRow& /*cells*/) {}
    // "@CLS@": the page starts afresh at row 0 from `after`.
    virtual void cleared(const ScanPoint& /*after*/) {}
    // The pause code, where the cursor was.
    virtual void paused(uint64_t /*row*/, int /*col*/) {}
    // Row `row` begins at `at`. False stops the scan.
    virtual bool row_started(uint64_t /*row*/, const ScanPoint& /*at*/) { return true; }
};

enum class PageEnd { pause, file_end, stopped };

class DisplayScanner {
public:
    // Opens the display file, "-" for standard input (read once, front to
    // back: only the exports take it). A directory, a FIFO or a device is
    // refused, never waited on. False with `error` set (a line for the user).
    bool open(const std::string& path, std::string& error);
    // Bytes of standard input read before the scanner was opened (to tell
    // the file's dialect): the file starts with them. At most a block.
    void put_back(std::string_view bytes);
    // What "@SYSTEM.BBSNAME@" shows; without a name the code stays as text.
    void set_board_name(std::optional<std::string> name) { board_name_ = std::move(name); }

    FileIdentity identity() const { return identity_; }
    std::optional<int64_t> modification_time() const { return modified_; }

    // Scans from `from` (a page start, a "@CLS@" point or a row start) to
    // the end of its page, numbering the first row `first_row`. `next` gets
    // where the following page starts (or where the scan stopped).
    PageEnd scan_page(const ScanPoint& from, uint64_t first_row, PageSink& sink, ScanPoint& next);

    // Where the page from `from` ends, without drawing it: as scan_page
    // would find it, many times faster.
    PageEnd skip_page(const ScanPoint& from, ScanPoint& next);

    // True when nothing is left to read from `point` on.
    bool at_file_end(const ScanPoint& point);

    // Called with the offset reached, now and then during a long scan, so
    // that a viewer can say how far it has got.
    void set_progress(std::function<void(uint64_t offset, uint64_t size)> report) { progress_ = std::move(report); }

private:
    struct Code {
        int kind;          // display_code::Kind
        size_t raw = 1;    // bytes of the file it takes, CRs inside it counted
        uint8_t attr = 0;
    };

    uint64_t offset() const { return base_ + static_cast<uint64_t>(p_ - origin_); }
    bool fill();
    bool ensure(size_t n);
    void go_to(uint64_t offset);
    void report_progress();
    Code code_here();

    void clear_row();
    bool new_row(const ScanPoint& at);
    void end_page();
    bool put(uint8_t ch, uint64_t offset, uint32_t name_shown = 0);
    bool show_board_name(uint64_t offset, uint32_t skip);
    // The scan's fast path: text, colour codes, "@"s that are text, CRs
    // and line feeds, found 32 bytes at a time, the text drawn (or, where
    // the sink draws nothing, its rows started) a row's part at a time. It stops at
    // anything else, which the scan takes one mark at a time. False when
    // a sink stopped the scan, at p_.
    bool scan_ahead(bool pause_on_line);
    // The text characters [from, to) of the buffer onto the rows; p_ is
    // moved only where a row starts. False when the sink stopped the scan
    // there.
    bool take_text(const uint8_t* from, const uint8_t* to);
    // The same for the `n` characters from `from` on, which go past the row.
    bool take_rows_of_text(const uint8_t* from, size_t n);

    int fd_ = -1;
    bool own_fd_ = false;
    bool seekable_ = false;
    bool eof_ = false;
    uint64_t size_ = 0;
    FileIdentity identity_;
    std::optional<int64_t> modified_;
    std::optional<std::string> board_name_;
    std::function<void(uint64_t, uint64_t)> progress_;
    uint64_t progress_at_ = 0;

    // The read buffer: bytes [p_, end_) are the file from offset().
    std::vector<uint8_t> buf_;
    const uint8_t* p_ = nullptr;
    const uint8_t* end_ = nullptr;
    const uint8_t* origin_ = nullptr;   // where the held bytes start
    uint64_t base_ = 0;                 // file offset of origin_

    // The scan in progress.
    PageSink* sink_ = nullptr;
    bool draws_ = true;
    uint64_t row_ = 0;
    int col_ = 0;
    bool used_ = false;   // something is on the current row (a cell or the pause)
    uint8_t attr_ = kScreenAttr;
    ScreenRow row_cells_;   // the row being drawn

public:
    DisplayScanner();
    ~DisplayScanner();
    DisplayScanner(const DisplayScanner&) = delete;
    DisplayScanner& operator=(const DisplayScanner&) = delete;
};
