#include "viewer/view_navigation.h"

#include "kit/key_codes.h"

namespace {

constexpr uint64_t kScreenStep = kScreenRows - 1;   // a full screen keeps its prompt row

bool is_char(uint16_t code, char c) { return (code & 0xFF) == static_cast<unsigned char>(c); }

ViewPlace next_page(DisplayDocument& document, const ViewPlace& place) {
    const PageSummary& page = document.page(place.page);
    return page.last ? place : ViewPlace{place.page + 1, 0};
}

ViewPlace previous_page_end(DisplayDocument& document, const ViewPlace& place) {
    if (place.page == 0) return place;
    return {place.page - 1, last_top(document.page(place.page - 1))};
}

}  // namespace

bool is_quit_key(uint16_t code) { return code == key::esc || is_char(code, 'q') || is_char(code, 'Q'); }

ViewPlace move_view(DisplayDocument& document, const ViewPlace& place, uint16_t code) {
    const PageSummary& page = document.page(place.page);
    uint64_t end = last_top(page);
    uint64_t top = place.top < end ? place.top : end;
    if (code == key::pgdn || code == key::enter || is_char(code, ' ')) {
        if (top < end) return {place.page, top + kScreenStep < end ? top + kScreenStep : end};
        return next_page(document, place);
    }
    if (code == key::pgup) {
        if (top > 0) return {place.page, top > kScreenStep ? top - kScreenStep : 0};
        return previous_page_end(document, place);
    }
    if (code == key::down) return top < end ? ViewPlace{place.page, top + 1} : next_page(document, place);
    if (code == key::up) return top > 0 ? ViewPlace{place.page, top - 1} : previous_page_end(document, place);
    if (code == key::home) return {0, 0};
    if (code == key::end) {
        const PageSummary& last = document.last_page();
        return {last.number, last_top(last)};
    }
    return {place.page, top};
}
