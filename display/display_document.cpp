#include "display/display_document.h"

bool DisplayDocument::open(const std::string& path, std::optional<std::string> board_name, std::string& error,
                           std::optional<DisplayDialect> from) {
    scanner_.set_board_name(std::move(board_name));
    DisplayInput input;
    if (!input.open(path, from, error) || !input.open_scanner(scanner_, error)) return false;
    identity_ = input.identity();
    modified_ = input.modification_time();
    dialect_ = input.dialect();
    ice_ = input.ice();
    page_starts_.clear();
    page_starts_.offer(0, ScanPoint{});
    furthest_ = 0;
    furthest_start_ = ScanPoint{};
    last_.reset();
    current_.reset();
    return true;
}

const PageSummary& DisplayDocument::page(uint64_t number) {
    if (last_ && number > *last_) number = *last_;
    if (current_ && current_->number == number) return *current_;
    uint64_t at;
    ScanPoint start;
    if (number >= furthest_) {
        at = furthest_;
        start = furthest_start_;
    } else {
        const auto* e = page_starts_.at_or_before(number);
        at = e->key;
        start = e->value;
    }
    while (at < number) {
        ScanPoint next;
        PageEnd end = scanner_.skip_page(start, next);
        if (end != PageEnd::pause || scanner_.at_file_end(next)) {
            last_ = at;
            break;
        }
        start = next;
        ++at;
        page_starts_.offer(at, start);
        if (at > furthest_) furthest_ = at, furthest_start_ = start;
    }
    current_ = summarise_page(scanner_, at, start);
    if (current_->last) last_ = at;
    return *current_;
}

const PageSummary& DisplayDocument::last_page() {
    while (!last_) page(furthest_ + 4096);
    return page(*last_);
}
