#include "exports/page_date.h"

#include "exports/export_rows.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kTitleMark = "Varnoke! for Wildcat 5!";
constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr size_t kTitleRowsLookedAt = 8;   // the title is the third row of a page; a blank row or two may come first

// "%s %2d %d" at `at` of `text`: 11 characters for a four-digit year.
std::optional<NewsDate> date_at(std::string_view text, size_t at) {
    if (at + 11 > text.size()) return std::nullopt;
    std::string_view s = text.substr(at, 11);
    // The blanks first: this is tried at every column after the title, on
    // every page, and they rule out almost all of them.
    if (s[3] != ' ' || s[6] != ' ') return std::nullopt;
    int month = 0;
    for (int m = 0; m < 12 && !month; ++m)
        if (s.substr(0, 3) == kMonths[m]) month = m + 1;
    if (!month) return std::nullopt;
    if (!(s[4] == ' ' || std::isdigit(static_cast<unsigned char>(s[4]))) || !std::isdigit(static_cast<unsigned char>(s[5])))
        return std::nullopt;
    for (size_t i = 7; i < 11; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    int day = (s[4] == ' ' ? 0 : s[4] - '0') * 10 + (s[5] - '0');
    int year = std::stoi(std::string(s.substr(7, 4)));
    if (day < 1 || day > 31) return std::nullopt;
    return NewsDate{year, month, day};
}

}  // namespace

void PageDateFinder::row(const ScreenRow& row) {
    if (done_) return;
    if (rows_seen_++ == kTitleRowsLookedAt) {
        done_ = true;
        return;
    }
    char chars[kScreenCols];
    put_chars(chars, row.data(), kScreenCols);   // every page's first rows: many at a time
    std::string_view text(chars, kScreenCols);
    size_t mark = text.find(kTitleMark);
    if (mark == std::string_view::npos) return;
    done_ = true;
    for (size_t at = mark + kTitleMark.size(); at + 11 <= text.size(); ++at)
        if ((date_ = date_at(text, at))) return;
}
