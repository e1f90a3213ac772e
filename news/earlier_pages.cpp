#include "news/earlier_pages.h"

#include "news/page_layout.h"

int copy_earlier_pages(DosFile& source, CheckedOutput& work, int page_limit) {
    int pages = 0;
    std::string line;
    // Nothing after the page_limit-th pause line reaches the work file, so
    // the rest of the old newsletter need not be read at all.
    while (pages < page_limit && source.read_line(line, kNewsletterLineLimit)) {
        work.write(line);
        if (line.find(page_layout::pause_code) != std::string::npos) ++pages;
    }
    return pages;
}
