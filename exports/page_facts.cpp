#include "exports/page_facts.h"

#include <cstdio>
#include <string_view>

#include "exports/page_text.h"

namespace {

// The title line is the third row of varnok's page; a few rows more allow
// for a page that another tool put lines in front of.
constexpr uint64_t kTitleRowsSearched = 8;
constexpr std::string_view kTitleMark = "Varnoke! for Wildcat 5!";

int days_in(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool is_title_row(const ScreenRow& cells) {
    std::string bytes(kScreenCols, ' ');
    for (int col = 0; col < kScreenCols; ++col) bytes[col] = static_cast<char>(cells[col].ch);
    return bytes.find(kTitleMark) != std::string::npos;
}

std::optional<NewsDate> calendar_date(const std::optional<NewsDate>& date) {
    if (!date || date->year < 1 || date->month < 1 || date->month > 12 || date->day < 1 ||
        date->day > days_in(date->year, date->month))
        return std::nullopt;
    return date;
}

std::string iso_date(const NewsDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

void PageFactsReader::row(uint64_t number, const ScreenRow& cells) {
    if (ours_ && !facts_.first_line.empty()) return;
    if (!ours_ && number < kTitleRowsSearched && is_title_row(cells)) {
        ours_ = true;
        facts_.title = collapse_blanks(row_text(cells));
        facts_.first_line.clear();
        return;
    }
    std::string text = row_text(cells);
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return;
    if (!ours_ && facts_.title.empty())
        facts_.title = collapse_blanks(text);
    else if (facts_.first_line.empty())
        facts_.first_line = text.substr(start);
}
