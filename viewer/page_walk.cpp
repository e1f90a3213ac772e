#include "viewer/page_walk.h"

void for_each_page(DisplayScanner& scanner, const std::function<void(const PageSummary&)>& visit) {
    ScanPoint start;
    for (uint64_t n = 0;; ++n) {
        PageSummary page = summarise_page(scanner, n, start);
        visit(page);
        if (page.last) return;
        start = page.next;
    }
}
