// What one scan of a newsletter page learns about it: where the caller's
// screen last started afresh, how many rows follow, where the pause prompt
// goes, where the next page starts, and a bounded set of row starts from
// which any part of the page can be drawn again without scanning it whole.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "kit/screen_model.h"
#include "display/display_scanner.h"
#include "display/sparse_index.h"

struct PagePosition {
    uint64_t row;
    int col;
};

struct PageSummary {
    uint64_t number = 0;                  // 0 is the first page of the file
    ScanPoint start;                      // where the page begins in the file
    uint64_t rows = 0;                    // rows from the last "@CLS@" on
    std::optional<PagePosition> pause;    // the last pause code's place
    bool last = true;                     // no page follows
    ScanPoint next;                       // where the following page begins
    SparseIndex<ScanPoint> row_starts;    // row 0 is where the rows begin
};

// Scans page `number`, which begins at `start`.
PageSummary summarise_page(DisplayScanner& scanner, uint64_t number, const ScanPoint& start);

// Receives the rows of a page in order.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void row(uint64_t number, const ScreenRow& cells) = 0;
};

// Draws rows `first` .. first + count - 1 of the page (fewer at its end);
// a row nothing was written to is blank in the screen's attribute.
void draw_page_rows(DisplayScanner& scanner, const PageSummary& page, uint64_t first, uint64_t count, RowSink& out);
