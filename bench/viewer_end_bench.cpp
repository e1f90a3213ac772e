// The viewer's End key on a display file, as the key runs it: from the first
// page, move_view finds the last page (scanning the whole file for page
// ends) and the screen of its last rows is drawn. Timed by hyperfine in
// bench/viewer_bench.sh against `wc -l` of the same file.
//
//   viewer_end_bench FILE
//
// Prints the last page's number and top row, the process's peak memory and
// the byte scans' form that did the work (VARNOKE_BYTE_SCAN picks another).
#include <sys/resource.h>

#include <cstdio>

#include <string>

#include "display/byte_scan.h"
#include "display/display_document.h"
#include "kit/key_codes.h"
#include "viewer/view_navigation.h"
#include "viewer/view_screen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: viewer_end_bench FILE\n");
        return 2;
    }
    DisplayDocument document;
    std::string error;
    if (!document.open(argv[1], std::nullopt, error)) {
        std::fprintf(stderr, "viewer_end_bench: %s\n", error.c_str());
        return 1;
    }
    view_screen(document, {});
    ViewPlace place = move_view(document, {}, key::end);
    ScreenModel screen = view_screen(document, place);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("last page %llu, top row %llu, first cell '%c'; peak memory %ld kB; byte scans %s\n",
                static_cast<unsigned long long>(place.page) + 1, static_cast<unsigned long long>(place.top),
                screen.cells[0][0].ch, usage.ru_maxrss, std::string(byte_scan::form_name(byte_scan::form())).c_str());
    return 0;
}
