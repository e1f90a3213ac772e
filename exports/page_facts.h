// What the index and the feed say about a page besides its date (which the
// export pass reads from varnok's title line): the title line's text and the
// first line of news. A page of another program has no title line; its
// first line of text is its title and the next one its first line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "exports/page_date.h"
#include "display/page_summary.h"

struct PageFacts {
    std::string title;        // UTF-8, blanks collapsed
    std::string first_line;   // UTF-8, trimmed
};

// Takes a page's rows in order; bounded work per row, nothing kept but the
// facts.
class PageFactsReader {
public:
    void row(uint64_t number, const ScreenRow& cells);
    const PageFacts& facts() const { return facts_; }

private:
    PageFacts facts_;
    bool ours_ = false;
};

// Whether the row is varnok's title line (the program's name and the date).
bool is_title_row(const ScreenRow& cells);

// The date when it names a day of the calendar ("Feb 30" does not).
std::optional<NewsDate> calendar_date(const std::optional<NewsDate>& date);
// "YYYY-MM-DD".
std::string iso_date(const NewsDate& date);
