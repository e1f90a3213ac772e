// The date on a page's title line, as the program writes it: "Dec 24 2026"
// (month abbreviation, day in two columns, year) in the row that carries the
// program's title. Pages of other origins have none.
#pragma once

#include <optional>

#include "display/page_summary.h"

struct NewsDate {
    int year = 0, month = 0, day = 0;   // month 1 to 12
    bool operator==(const NewsDate&) const = default;
};

// The date of the title row among a page's first rows, given one at a time
// as they are drawn.
class PageDateFinder {
public:
    void reset() { *this = {}; }
    // The page's next row.
    void row(const ScreenRow& row);
    std::optional<NewsDate> date() const { return date_; }

private:
    size_t rows_seen_ = 0;
    bool done_ = false;   // the title row found, or past the rows it may be in
    std::optional<NewsDate> date_;
};
