#include "display/page_summary.h"

#include <algorithm>

namespace {

constexpr Cell kBlank{' ', kScreenAttr};

class SummarySink final : public PageSink {
public:
    explicit SummarySink(PageSummary& page) : page_(page) {}
    bool draws() const override { return false; }
    void row_done(uint64_t row, const ScreenRow&) override { page_.rows = std::max(page_.rows, row + 1); }
    void cleared(const ScanPoint& after) override {
        page_.rows = 0;
        page_.pause.reset();
        page_.row_starts.clear();
        page_.row_starts.offer(0, after);
    }
    void paused(uint64_t row, int col) override { page_.pause = PagePosition{row, col}; }
    bool row_started(uint64_t row, const ScanPoint& at) override {
        page_.row_starts.offer(row, at);
        return true;
    }

private:
    PageSummary& page_;
};

class RowCollector final : public PageSink {
public:
    RowCollector(uint64_t first, uint64_t end, RowSink& out) : first_(first), end_(end), out_(out) {}
    void row_done(uint64_t row, const ScreenRow& cells) override {
        if (row >= first_ && row < end_) {
            out_.row(row, cells);
            next_ = row + 1;
        }
    }
    bool row_started(uint64_t row, const ScanPoint&) override { return row < end_; }
    // The rows up to `end` that the scan did not reach.
    void finish(uint64_t end) {
        ScreenRow blank;
        blank.fill(kBlank);
        for (uint64_t r = std::max(next_, first_); r < end; ++r) out_.row(r, blank);
    }

private:
    uint64_t first_, end_, next_ = 0;
    RowSink& out_;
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
