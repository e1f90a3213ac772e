#include "viewer/export_pass.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "viewer/block_queue.h"
#include "viewer/rows_beside.h"

// The scan runs on a thread of its own and hands whole pages over in
// batches of rows; the sink is called on the calling thread, one call at a
// time, in page order. So reading and drawing the next pages goes on while
// the export writes the last ones, with at most a few batches in memory.
//
// A page longer than a batch is known only at its end (a "@CLS@" near the
// end clears all before it). In a regular file its end, its row count and
// its last "@CLS@" are found by a scan that draws nothing, and then the
// rows after that "@CLS@" are drawn and handed over batch after batch as
// they come. From standard input, which cannot be read twice, its rows go
// to an unnamed temporary file until the page ends.

namespace {

// Six batches at most live at once (those ahead, the one being filled, the
// one being written): 2 MB. A queue of a few smooths out the moments when
// one thread or the other is held up (the machine is shared, the writer
// waits on the disk), so that neither waits for the other for long.
constexpr size_t kBatchRows = 2048;   // 320 KB of rows
// Batches handed over but not yet written. A scan held up by a full queue
// goes on once the export has taken half of them out, not at each one:
// waking a thread costs more than a batch's scan.
constexpr size_t kBatchesAhead = 4;

[[noreturn]] void temporary_file_failed(int error) {
    throw std::runtime_error(std::string("temporary file for a long page: ") + std::strerror(error));
}

// An unnamed file in $TMPDIR (or /tmp) that goes away with the descriptor.
int unnamed_temporary_file() {
    const char* dir = getenv("TMPDIR");
    std::string where = dir && *dir ? dir : "/tmp";
    int fd = open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = where + "/varnok-view-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) temporary_file_failed(errno);
    unlink(name.c_str());
    return fd;
}

void write_all(int fd, const void* data, size_t size) {
    const char* from = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, from, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) temporary_file_failed(n == 0 ? EIO : errno);
        from += n;
        size -= static_cast<size_t>(n);
    }
}

void read_all(int fd, void* data, size_t size) {
    char* to = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = read(fd, to, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) temporary_file_failed(n == 0 ? EIO : errno);
        to += n;
        size -= static_cast<size_t>(n);
    }
}

// A batch's rows, room for kBatchRows allocated once. A row is stored
// past the cache: the export's thread reads it next, and a store that
// first took the line from that thread's cache would wait on it.
class RowStore {
public:
    RowStore() : rows_(new ScreenRow[kBatchRows]) {}
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == kBatchRows; }
    const ScreenRow* data() const { return rows_.get(); }
    const ScreenRow& operator[](size_t i) const { return rows_[i]; }
    void push(const ScreenRow& row) {
        ScreenRow* to = &rows_[size_++];
#if defined(__SSE2__)
        static_assert(sizeof(ScreenRow) % 16 == 0 && alignof(ScreenRow) <= 16);
        auto* from = reinterpret_cast<const __m128i*>(row.data());
        auto* dest = reinterpret_cast<__m128i*>(to->data());
        for (size_t i = 0; i < sizeof(ScreenRow) / 16; ++i) _mm_stream_si128(dest + i, _mm_loadu_si128(from + i));
#else
        *to = row;
#endif
    }
    void append(const ScreenRow* from, size_t n) {
        std::memcpy(rows_.get() + size_, from, n * sizeof(ScreenRow));
        size_ += n;
    }
    void truncate(size_t n) { size_ = n; }
    void clear() { size_ = 0; }

private:
    std::unique_ptr<ScreenRow[]> rows_;
    size_t size_ = 0;
};

// Whole pages' rows. A page too long for one batch has its first rows in a
// temporary file that goes with the batch; it is then the batch's first page.
struct Batch {
    struct Page {
        PageInfo info;
        size_t first_row = 0;   // in rows; the spilled rows come before it
        // The page goes on in the batches that follow (rows only) until
        // info.rows rows are handed over.
        bool continued = false;
    };
    RowStore rows;
    std::vector<Page> pages;
    int spill_fd = -1;
    uint64_t spilled = 0;

    void reset() {
        rows.clear();
        pages.clear();
        if (spill_fd >= 0) close(spill_fd);
        spill_fd = -1;
        spilled = 0;
    }
    ~Batch() { reset(); }
};

// Batches from the scan to the sink, at most kBatchesAhead of them
// handed over and not yet taken.
using Handover = BlockQueue<Batch>;

// The scan's sink: rows of the page being scanned go into the batch after
// the pages before it; a "@CLS@" drops them again.
class PageRows final : public PageSink {
public:
    PageRows(Handover& handover, bool can_go_back)
        : handover_(handover), batch_(std::make_unique<Batch>()), can_go_back_(can_go_back) {}

    void start_page() {
        too_long_ = false;
        page_first_ = batch_->rows.size();
        rows_ = 0;
        paused_ = false;
        pause_.reset();
        date_.reset();
    }

    void row_done(uint64_t row, const ScreenRow& cells) override {
        if (too_long_) return;
        if (batch_->rows.full()) make_room();
        if (too_long_) return;
        batch_->rows.push(cells);
        date_.row(cells);
        rows_ = row + 1;
    }
    // A long page in a file that can be read again stops the scan: it is
    // taken by long_page() instead.
    bool row_started(uint64_t, const ScanPoint&) override { return !too_long_; }
    bool too_long() const { return too_long_; }

    // The long page from `start`: counted, then drawn from its last "@CLS@"
    // and handed over as it is drawn. The page's end goes to `next`.
    PageEnd long_page(DisplayScanner& scanner, const ScanPoint& start, uint64_t number, ScanPoint& next);
    void cleared(const ScanPoint&) override {
        batch_->rows.truncate(page_first_);
        if (batch_->spilled > 0 && (ftruncate(batch_->spill_fd, 0) != 0 || lseek(batch_->spill_fd, 0, SEEK_SET) != 0))
            temporary_file_failed(errno);
        batch_->spilled = 0;
        rows_ = 0;
        paused_ = false;
        pause_.reset();
        date_.reset();
    }
    void paused(uint64_t row, int col) override {
        paused_ = true;
        pause_ = PagePosition{row, col};
    }

    void end_page(uint64_t number, bool paused_page) {
        Batch::Page page;
        page.info = {number, rows_, date_.date(), paused_page, pause_};
        page.first_row = page_first_;
        batch_->pages.push_back(page);
        // The temporary file goes with the batch; the next long page gets a new one.
        if (batch_->spilled > 0) send();
    }

    void send() {
        if (!batch_->rows.empty() || !batch_->pages.empty()) hand_over();
    }

private:
    // The batch to the export, and an empty one to fill next (waits while
    // enough are ahead).
    void hand_over() {
#if defined(__SSE2__)
        _mm_sfence();   // the rows' streaming stores done before the batch is seen
#endif
        handover_.push(std::move(batch_));
        batch_ = handover_.empty_block();
    }

    // The batch is full in the middle of a page: the pages before it go
    // on, or, where the page fills the batch alone, its rows so far go to
    // the temporary file.
    void make_room() {
        if (page_first_ > 0) {
            std::vector<ScreenRow> tail(batch_->rows.data() + page_first_, batch_->rows.data() + batch_->rows.size());
            batch_->rows.truncate(page_first_);
            hand_over();
            batch_->rows.append(tail.data(), tail.size());
            page_first_ = 0;
            return;
        }
        if (can_go_back_) {
            too_long_ = true;
            batch_->rows.clear();
            return;
        }
        if (batch_->spill_fd < 0) batch_->spill_fd = unnamed_temporary_file();
        write_all(batch_->spill_fd, batch_->rows.data(), batch_->rows.size() * sizeof(ScreenRow));
        batch_->spilled += batch_->rows.size();
        batch_->rows.clear();
    }

    friend class LongPageRows;
    Handover& handover_;
    std::unique_ptr<Batch> batch_;
    bool can_go_back_;
    bool too_long_ = false;
    size_t page_first_ = 0;
    uint64_t rows_ = 0;
    bool paused_ = false;
    std::optional<PagePosition> pause_;
    PageDateFinder date_;
};

// The first scan of a long page: how many rows follow its last "@CLS@",
// and where that is.
class PageCount final : public PageSink {
public:
    explicit PageCount(const ScanPoint& start) : from(start) {}
    bool draws() const override { return false; }
    bool counts_only() const override { return true; }
    void row_done(uint64_t row, const ScreenRow&) override { rows = row + 1; }
    void cleared(const ScanPoint& after) override {
        from = after;
        rows = 0;
        paused_ = false;
        pause.reset();
    }
    void paused(uint64_t row, int col) override {
        paused_ = true;
        pause = PagePosition{row, col};
    }
    ScanPoint from;
    uint64_t rows = 0;
    bool paused_ = false;
    std::optional<PagePosition> pause;
};

// The second: rows into batches as they come, the page's record in the first.
class LongPageRows final : public PageSink {
public:
    LongPageRows(PageRows& page, const PageInfo& info) : page_(page), info_(info) {}
    void row_done(uint64_t, const ScreenRow& cells) override {
        Batch& b = *page_.batch_;
        if (b.rows.full()) send();
        page_.batch_->rows.push(cells);
        date_.row(cells);
        ++drawn_;
    }
    void finish() {
        // Both scans read the same bytes: they cannot disagree.
        if (drawn_ != info_.rows) throw std::logic_error("a long page drew another number of rows than it counted");
        if (!recorded_) record();
        page_.send();
    }

private:
    void record() {
        Batch& b = *page_.batch_;
        info_.date = date_.date();
        b.pages.push_back({info_, 0, true});
        recorded_ = true;
    }
    void send() {
        if (!recorded_) record();
        page_.send();
    }
    PageRows& page_;
    PageInfo info_;
    PageDateFinder date_;
    bool recorded_ = false;
    uint64_t drawn_ = 0;
};

PageEnd PageRows::long_page(DisplayScanner& scanner, const ScanPoint& start, uint64_t number, ScanPoint& next) {
    // The pages before it in the batch go first.
    batch_->rows.truncate(page_first_);
    send();
    PageCount count(start);
    PageEnd end = scanner.scan_page(start, 0, count, next);
    PageInfo info{number, count.rows, std::nullopt, end == PageEnd::pause, count.pause};
    LongPageRows rows(*this, info);
    ScanPoint ignored;
    scanner.scan_page(count.from, 0, rows, ignored);
    rows.finish();
    start_page();
    return end;
}

// The scan: every page (or the one asked for) into batches.
void scan_pages(DisplayScanner& scanner, Handover& handover, std::optional<uint64_t> only_page,
                ExportPassResult& result) {
    PageRows rows(handover, scanner.seekable());
    ScanPoint start;
    for (uint64_t number = 1;; ++number) {
        ScanPoint next;
        PageEnd end;
        bool wanted = !only_page || *only_page == number;
        if (wanted) {
            rows.start_page();
            end = scanner.scan_page(start, 0, rows, next);
            if (rows.too_long()) end = rows.long_page(scanner, start, number, next);
            else rows.end_page(number, end == PageEnd::pause);
        } else {
            end = scanner.skip_page(start, next);
        }
        result.pages_seen = number;
        if ((only_page && wanted) || end != PageEnd::pause || scanner.at_file_end(next)) break;
        start = next;
    }
    rows.send();
}

// What the sink has been given of a page that goes on in later batches.
struct OpenPage {
    PageInfo info;
    uint64_t left = 0;   // rows still to come
    bool open = false;
};

void close_page(ExportSink& sink, OpenPage& open, ExportTotals& totals, RowsBeside* beside) {
    if (open.info.beside) beside->wait();
    sink.page_end(open.info);
    if (totals.pages++ == 0) totals.newest = open.info.date;
    totals.rows += open.info.rows;
    open.open = false;
}

// Rows to the sink, each one's cache lines asked for a few rows ahead:
// they were written on the scan's thread.
void hand_rows(ExportSink& sink, const ScreenRow* rows, uint64_t n) {
    constexpr uint64_t kAhead = 16;
    for (uint64_t r = 0; r < n; ++r) {
        if (r + kAhead < n) {
            const char* next = reinterpret_cast<const char*>(rows + r + kAhead);
            for (size_t b = 0; b < sizeof(ScreenRow) + 63; b += 64) __builtin_prefetch(next + b);
        }
        sink.row(rows[r]);
    }
}

// The batch's rows to the sink; those of a long page to `beside` as well
// (when the sink wants them). True when `beside` has rows of the batch.
bool hand_to_sink(Batch& batch, ExportSink& sink, bool& begun, ExportTotals& totals, OpenPage& open,
                  RowsBeside* beside) {
    bool queued = false;
    auto rows_of_batch = [&](const ScreenRow* rows, uint64_t n) {
        hand_rows(sink, rows, n);
        if (open.info.beside) beside->add(rows, static_cast<size_t>(n)), queued = true;
    };
    if (open.open) {
        // The rows of a long page, as far as this batch goes.
        uint64_t n = std::min<uint64_t>(open.left, batch.rows.size());
        rows_of_batch(batch.rows.data(), n);
        open.left -= n;
        if (open.left == 0) close_page(sink, open, totals, beside);
    }
    for (size_t i = 0; i < batch.pages.size(); ++i) {
        const Batch::Page& page = batch.pages[i];
        if (!begun) sink.begin(), begun = true;
        bool spilled = i == 0 && batch.spilled > 0;
        PageInfo info = page.info;
        info.beside = beside && (page.continued || spilled);
        sink.page_begin(info);
        open = {info, info.rows, true};
        if (spilled) {
            if (lseek(batch.spill_fd, 0, SEEK_SET) != 0) temporary_file_failed(errno);
            std::vector<ScreenRow> block(kBatchRows);
            for (uint64_t done = 0; done < batch.spilled;) {
                size_t n = static_cast<size_t>(std::min<uint64_t>(kBatchRows, batch.spilled - done));
                read_all(batch.spill_fd, block.data(), n * sizeof(ScreenRow));
                hand_rows(sink, block.data(), n);
                // Read over by the next block: done here and now (nothing
                // else is queued, the page before was waited for).
                if (info.beside) sink.rows_beside(block.data(), n);
                done += n;
            }
            open.left -= batch.spilled;
        }
        uint64_t here = std::min<uint64_t>(open.left, batch.rows.size() - page.first_row);
        rows_of_batch(batch.rows.data() + page.first_row, here);
        open.left -= here;
        if (open.left == 0) close_page(sink, open, totals, beside);
    }
    return queued;
}

}  // namespace

ExportPassResult run_export(DisplayScanner& scanner, ExportSink& sink, std::optional<uint64_t> only_page) {
    ExportPassResult result;
    Handover handover(kBatchesAhead);
    std::thread scan([&] {
        try {
            scanner.read_ahead();
            scan_pages(scanner, handover, only_page, result);
            handover.close();
        } catch (const Handover::Cancelled&) {
            handover.close();
        } catch (...) {
            handover.close(std::current_exception());
        }
    });
    ExportTotals totals;
    bool begun = false;
    OpenPage open;
    std::unique_ptr<RowsBeside> beside;
    try {
        if (sink.wants_rows_beside()) beside = std::make_unique<RowsBeside>(sink);
        // The scan's failure, if it failed, is thrown after its last batch.
        while (auto batch = handover.pop()) {
            auto give_back = [&handover](std::unique_ptr<Batch> done) {
                done->reset();
                handover.give_back(std::move(done));
            };
            if (hand_to_sink(*batch, sink, begun, totals, open, beside.get())) {
                // Given back once the thread beside is done with its rows.
                beside->release_after([give_back, b = batch.release()] { give_back(std::unique_ptr<Batch>(b)); });
                continue;
            }
            give_back(std::move(batch));
        }
    } catch (...) {
        handover.cancel();
        scan.join();
        throw;
    }
    scan.join();
    result.page_found = !only_page || totals.pages > 0;
    if (!result.page_found) return result;
    if (!begun) sink.begin();
    sink.end(totals);
    return result;
}
