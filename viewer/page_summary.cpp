#include "viewer/page_summary.h"

#include <algorithm>

namespace {

constexpr Cell kBlank{' ', kScreenAttr};

class SummarySink final : public PageSink {
public:
    explicit SummarySink(PageSummary& page) : page_(page) {}
    void cell(uint64_t row, int, Cell) override { page_.rows = std::max(page_.rows, row + 1); }
    void cleared(const ScanPoint& after) override {
        page_.rows = 0;
        page_.pause.reset();
        page_.row_starts.clear();
        page_.row_starts.offer(0, after);
    }
    void paused(uint64_t row, int col) override {
        page_.pause = PagePosition{row, col};
        page_.rows = std::max(page_.rows, row + 1);
    }
    bool row_started(uint64_t row, const ScanPoint& at) override {
        // The row before is the caller's whether or not anything is on it.
        page_.rows = std::max(page_.rows, row);
        page_.row_starts.offer(row, at);
        return true;
    }

private:
    PageSummary& page_;
};

class RowCollector final : public PageSink {
public:
    RowCollector(uint64_t first, uint64_t end, RowSink& out) : first_(first), end_(end), out_(out) {
        current_.fill(kBlank);
    }
    void cell(uint64_t row, int col, Cell c) override {
        if (row >= first_ && row < end_) current_[col] = c;
    }
    bool row_started(uint64_t row, const ScanPoint&) override {
        // Rows run in order: the one before is complete.
        if (row - 1 >= first_ && row - 1 < end_) emit(row - 1);
        current_.fill(kBlank);
        return row < end_;
    }
    // The rows up to `end` that no row start closed.
    void finish(uint64_t end) {
        for (uint64_t r = std::max(next_, first_); r < end; ++r) {
            emit(r);
            current_.fill(kBlank);
        }
    }

private:
    void emit(uint64_t row) {
        out_.row(row, current_);
        next_ = row + 1;
    }
    uint64_t first_, end_, next_ = 0;
    RowSink& out_;
    ScreenRow current_;
};

}  // namespace

PageSummary summarise_page(DisplayScanner& scanner, uint64_t number, const ScanPoint& start) {
    PageSummary page;
    page.number = number;
    page.start = start;
    page.row_starts.offer(0, start);
    SummarySink sink(page);
    PageEnd end = scanner.scan_page(start, 0, sink, page.next);
    page.last = end != PageEnd::pause || scanner.at_file_end(page.next);
    return page;
}

void draw_page_rows(DisplayScanner& scanner, const PageSummary& page, uint64_t first, uint64_t count,
                    RowSink& out) {
    uint64_t end = std::min(page.rows, first + count);
    if (first >= end) return;
    const auto* from = page.row_starts.at_or_before(first);
    RowCollector collector(first, end, out);
    ScanPoint ignored;
    scanner.scan_page(from->value, from->key, collector, ignored);
    collector.finish(end);
}
