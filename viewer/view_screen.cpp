#include "viewer/view_screen.h"

#include <algorithm>

namespace {

class ScreenRows final : public RowSink {
public:
    ScreenRows(ScreenModel& screen, uint64_t top) : screen_(screen), top_(top) {}
    void row(uint64_t number, const ScreenRow& cells) override {
        std::copy(cells.begin(), cells.end(), screen_.cells[number - top_].begin());
    }

private:
    ScreenModel& screen_;
    uint64_t top_;
};

void show_prompt(ScreenModel& screen, int row, int col, std::string_view prompt = kMorePrompt) {
    for (size_t i = 0; i < prompt.size() && col + static_cast<int>(i) < kScreenCols; ++i)
        screen.cells[row][col + i] = {static_cast<uint8_t>(prompt[i]), kMorePromptAttr};
}

}  // namespace

uint64_t last_top(const PageSummary& page) { return page.rows > kScreenRows ? page.rows - kScreenRows : 0; }

ScreenModel view_screen(DisplayDocument& document, const ViewPlace& place) {
    const PageSummary& page = document.page(place.page);
    uint64_t top = std::min(place.top, last_top(page));
    bool full_stop = top < last_top(page);   // the screen is full before the page ends
    ScreenModel screen;
    screen.cursor_visible = false;
    ScreenRows rows(screen, top);
    draw_page_rows(document.scanner(), page, top, full_stop ? kScreenRows - 1 : kScreenRows, rows);
    if (full_stop)
        show_prompt(screen, kScreenRows - 1, 0);
    else if (page.pause && page.pause->row >= top)
        show_prompt(screen, static_cast<int>(page.pause->row - top), std::min(page.pause->col, kScreenCols - 1),
                    page.last ? kEndPrompt : kMorePrompt);
    return screen;
}
