#include "exports/export_pass.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "dosfs/unnamed_file.h"

namespace {

// Rows of a page held in memory; past them the page goes on in a file.
// Real pages have 13 to 54 rows.
constexpr size_t kHeldRows = 2048;   // 320 KB

[[noreturn]] void temporary_file_failed(int error) {
    throw std::runtime_error(std::string("temporary file for a long page: ") + std::strerror(error));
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

// The page being scanned, row by row: its first rows in memory, and when
// those are full, all of them moved to a temporary file that the page goes
// on in. A "@CLS@" drops what was held.
class HeldPage final : public PageSink {
public:
    HeldPage() { rows_.reserve(kHeldRows); }
    ~HeldPage() override {
        if (spill_fd_ >= 0) close(spill_fd_);
    }
    HeldPage(const HeldPage&) = delete;
    HeldPage& operator=(const HeldPage&) = delete;

    void start() { cleared({}); }

    void row_done(uint64_t, const ScreenRow& cells) override {
        if (rows_.size() == kHeldRows) spill();
        rows_.push_back(cells);
        date_.row(cells);
    }
    void cleared(const ScanPoint&) override {
        rows_.clear();
        if (spilled_ > 0 && (ftruncate(spill_fd_, 0) != 0 || lseek(spill_fd_, 0, SEEK_SET) != 0))
            temporary_file_failed(errno);
        spilled_ = 0;
        pause_.reset();
        date_.reset();
    }
    void paused(uint64_t row, int col) override { pause_ = PagePosition{row, col}; }

    PageInfo info(uint64_t number, bool paused_page) const {
        return {number, spilled_ + rows_.size(), date_.date(), paused_page, pause_};
    }

    // The rows to the sink, in order: those in the file first.
    void hand_to(ExportSink& sink) {
        if (spilled_ > 0) {
            if (lseek(spill_fd_, 0, SEEK_SET) != 0) temporary_file_failed(errno);
            std::vector<ScreenRow> block(kHeldRows);
            for (uint64_t done = 0; done < spilled_;) {
                size_t n = static_cast<size_t>(std::min<uint64_t>(kHeldRows, spilled_ - done));
                read_all(spill_fd_, block.data(), n * sizeof(ScreenRow));
                for (size_t i = 0; i < n; ++i) sink.row(block[i]);
                done += n;
            }
        }
        for (const ScreenRow& row : rows_) sink.row(row);
    }

private:
    void spill() {
        if (spill_fd_ < 0 && (spill_fd_ = unnamed_temporary_file()) < 0) temporary_file_failed(errno);
        write_all(spill_fd_, rows_.data(), rows_.size() * sizeof(ScreenRow));
        spilled_ += rows_.size();
        rows_.clear();
    }

    std::vector<ScreenRow> rows_;
    int spill_fd_ = -1;
    uint64_t spilled_ = 0;   // rows in the file, before those in memory
    std::optional<PagePosition> pause_;
    PageDateFinder date_;
};

}  // namespace

ExportPassResult run_export(DisplayScanner& scanner, ExportSink& sink, std::optional<uint64_t> only_page) {
    ExportPassResult result;
    ExportTotals totals;
    HeldPage page;
    ScanPoint start;
    for (uint64_t number = 1;; ++number) {
        ScanPoint next;
        PageEnd end;
        bool wanted = !only_page || *only_page == number;
        if (wanted) {
            page.start();
            end = scanner.scan_page(start, 0, page, next);
            PageInfo info = page.info(number, end == PageEnd::pause);
            if (totals.pages == 0) sink.begin();
            sink.page_begin(info);
            page.hand_to(sink);
            sink.page_end(info);
            if (totals.pages++ == 0) totals.newest = info.date;
            totals.rows += info.rows;
        } else {
            end = scanner.skip_page(start, next);
        }
        result.pages_seen = number;
        if ((only_page && wanted) || end != PageEnd::pause || scanner.at_file_end(next)) break;
        start = next;
    }
    result.page_found = !only_page || totals.pages > 0;
    if (!result.page_found) return result;
    if (totals.pages == 0) sink.begin();
    sink.end(totals);
    return result;
}
