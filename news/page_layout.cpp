#include "news/page_layout.h"

#include "display/display_codes.h"
#include "kit/cp437.h"

namespace page_layout {
namespace {

// The texts are written here as UTF-8 so that they read as they look; every
// line is turned into CP437 bytes once.
struct SchemeTexts {
    const char* presents;
    const char* title_before_date;
    const char* title_after_date;
    const char* banner[3];
};

// The presents line's code is what the next run's probe reads back: @0B@,
// @0F@ and @0C@ make the schemes follow each other 0, 1, 2, 0 ...
constexpr SchemeTexts kSchemes[3] = {
    {
        "@0B@       @SYSTEM.BBSNAME@ Presents..... \n",
        "@07@ █@78@ @07@██@71@  ─══ Varnoke! for Wildcat 5! ══─  @78@by Brellowquintz @71@       ",
        "   @77@█@07@\n",
        {
            "@07@ █@78@ @76@╓─╖ ╥ ╥──╖ ╥ ╥ ╥ ╓──╖ ╥─   ╥──╖ ╓─╥─╖ ╓─╥─╖ ╥──╖ ╥──╖                      @77@█@07@\n",
            "@07@ █@78@ @76@║ ║ ║ ╟─   ║ ║ ║ ╙──╖ ║    ╟─     ║     ║   ╟─   ╟─╥╜  ──═══════════════   @77@█@07@\n",
            "@07@ █@78@ @76@╨ ╙─╜ ╨──╜ ╙─╨─╜ ╙──╜ ╨──╜ ╨──╜   ╨     ╨   ╨──╜ ╨ ╨─                      @77@█@07@\n",
        },
    },
    {
        "@0F@       @SYSTEM.BBSNAME@ Presents..... \n",
        "@07@ █@78@ @07@██@71@  ─══ Varnoke! for Wildcat 5! ══─ @78@by Brellowquintz @71@      ",
        "     @77@█@07@\n",
        {
            "@07@ █@78@ @74@╓──┐ ╥──┐ ╥ ╥ ┬  ╓─┐ ╥    ╥──┐ ╓─╥─┐ ╓─╥─┐ ╥──┐ ╥──┐                       @77@█@07@\n",
            "@07@ █@78@ @74@║  │ ╟─   ║ ║ │  ╙─┐ ║    ╟─     ║     ║   ╟─   ╟─┬┘   ──═══════════════   @77@█@07@\n",
            "@07@ █@78@ @74@╨  ┴ ╨──┘ ╙─╨─┘ ╙──┘ ╨──┘ ╨──┘   ╨     ╨   ╨──┘ ╨ ┴                        @77@█@07@\n",
        },
    },
    {
        "@0C@       @SYSTEM.BBSNAME@ Presents..... \n",
        "@07@ █@78@ @07@██@74@  ─══ Varnoke! for Wildcat 5! ══─  @78@by Brellowquintz @74@     ",
        "     @77@█@07@\n",
        {
            "@07@ █@78@ @71@┌┬─┐ ┐┌┬──┐┌┐ ┐ ┐┌┬──┐┌┐   ┌┬──┐┌─┬┬─┐┌─┬┬─┐┌┬──┐┌┬──┐                     @77@█@07@\n",
            "@07@ █@78@ @71@├┤ │ │├┼─  ├┤ │ │└┴─┬┐├┤   ├┼─    ├┤    ├┤  ├┼─  ├┼─┬┘ ═══════════════──   @77@█@07@\n",
            "@07@ █@78@ @71@└┘ └─┘└┴──┘└┴─┴─┘└──┴┘└┴──┘└┴──┘  └┘    └┘  └┴──┘└┘ └                      @77@█@07@\n",
        },
    },
};

constexpr const char* kTopBorder =
    "@07@ █@78@┌──────────────────────────────────────────────────────────────────────────@7F@┐@77@█@07@\n";
constexpr const char* kBottomBorder =
    "@07@ █@78@└@7F@──────────────────────────────────────────────────────────────────────────┘@77@█@07@\n";

constexpr const char* kBodyBefore = "@07@ █@78@│@70@ ";
constexpr const char* kBodyAfter = " @7F@│@77@█@07@\n";

}  // namespace

std::string page_header(int scheme, const std::string& date_stamp) {
    const SchemeTexts& s = kSchemes[scheme >= 0 && scheme <= 2 ? scheme : 0];
    std::string header = std::string(display_code::clear_screen) + " \n";
    header += cp437(s.presents);
    header += cp437(s.title_before_date) + date_stamp + cp437(s.title_after_date);
    for (const char* line : s.banner) header += cp437(line);
    header += cp437(kTopBorder);
    return header;
}

const std::string& page_footer() {
    static const std::string footer = cp437(kBottomBorder) + std::string(display_code::pause) + " \n";
    return footer;
}

std::string body_line(std::string_view text72) {
    static const std::string before = cp437(kBodyBefore), after = cp437(kBodyAfter);
    std::string line;
    line.reserve(before.size() + text72.size() + after.size());
    line.append(before).append(text72).append(after);
    return line;
}

}  // namespace page_layout
