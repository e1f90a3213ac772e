// The web page export of a real newsletter, shown in headless Chromium: its
// screenshot, sampled cell by cell, has the viewer's colours, and its text
// has the viewer's characters. Skips when Chromium or Debian's python3 with
// python3-pil is not installed (Chromium is a large package;
// tools/setup-deps.sh installs both with VARNOKE_WITH_CHROMIUM=1).
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "kit/cp437.h"
#include "support/board.h"
#include "support/headless_run.h"
#include "viewer/board_name.h"
#include "kit/pc_colours.h"
#include "viewer/view_program.h"
#include "viewer/view_screen.h"

namespace {

constexpr const char* kPageBackground = "202028";   // the export's body, around the blocks
// Debian's python3, whatever else comes first on the PATH: the one that
// python3-pil installs Pillow for.
constexpr const char* kPython = "/usr/bin/python3";

bool succeeds(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

struct Rgb {
    int r, g, b;
};
Rgb rgb_of(uint32_t v) { return {int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF)}; }
Rgb rgb_of(const std::string& hex) { return rgb_of(static_cast<uint32_t>(std::stoul(hex, nullptr, 16))); }
bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// How far along the way from `bg` to `fg` the colour `p` lies (1 is fg), and
// how far off that way it is: anti-aliased text mixes only these two.
void along(Rgb p, Rgb bg, Rgb fg, double& t, double& off) {
    double d[3] = {double(fg.r - bg.r), double(fg.g - bg.g), double(fg.b - bg.b)};
    double v[3] = {double(p.r - bg.r), double(p.g - bg.g), double(p.b - bg.b)};
    double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    t = (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd;
    double e = 0;
    for (int i = 0; i < 3; ++i) e += (v[i] - t * d[i]) * (v[i] - t * d[i]);
    off = std::sqrt(e);
}

// The rows of each <pre> block of the export as text (UTF-8).
std::vector<std::vector<std::string>> html_rows(const std::string& html) {
    std::vector<std::vector<std::string>> blocks;
    for (size_t at = 0; (at = html.find("<pre class=\"page\">", at)) != std::string::npos;) {
        size_t end = html.find("</pre>", at);
        std::string body = html.substr(at + 18, end - at - 18), text;
        for (size_t i = 0; i < body.size();) {
            if (body[i] == '<') {
                i = body.find('>', i) + 1;
            } else if (body[i] == '&') {
                size_t semi = body.find(';', i);
                static const std::map<std::string, std::string> entities = {
                    {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}};
                text += entities.at(body.substr(i + 1, semi - i - 1));
                i = semi + 1;
            } else if (body[i] != '\r') {
                text += body[i++];
            } else {
                ++i;
            }
        }
        std::vector<std::string> rows;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        blocks.push_back(rows);
        at = end;
    }
    return blocks;
}

TEST(HtmlScreenshotTest, ChromiumShowsTheExportWithTheViewersCharactersAndColours) {
    if (!succeeds("command -v chromium") || !succeeds(std::string(kPython) + " -c 'import PIL'"))
        GTEST_SKIP() << "chromium or python3-pil is not installed (apt-get install chromium python3-pil): "
                        "the screenshot of the web page export is not compared";
    TempBoard board;
    board.write_config("NEWS.BBS", "Screenshot Board", 5);
    for (const char* news : {"Older news: <the> & \"quoted\" text\r\n", "Newest news\r\n\r\nA second line\r\n"}) {
        board.write("DISP/IMPORT.$$$", news);
        HeadlessRun run;
        ASSERT_EQ(run.run(board.program(), {"/I"}).exit_code, 0);
    }
    VirtualClock clock;
    RecordingSpeaker speaker(clock);
    ASSERT_EQ(run_view_program({"varnok-view", "--html", board.path("news.html"), board.path("NEWS.BBS")},
                               [] { return static_cast<Terminal*>(nullptr); }, clock, speaker)
                  .exit_code,
              0);
    DisplayDocument document;
    std::string warning, error;
    ASSERT_TRUE(document.open(board.path("NEWS.BBS"), board_name_beside(board.path("NEWS.BBS"), warning), error));

    std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
    std::string shot = board.path("shot.png");
    std::string chromium = "chromium --headless --disable-gpu --no-first-run --disable-background-networking "
                           "--disable-component-update --disable-sync --hide-scrollbars --force-device-scale-factor=1"
                           " --user-data-dir=" + board.path("profile") + sandbox +
                           " --window-size=840,600 --screenshot=" + shot + " file://" + board.path("news.html") +
                           " >" + board.path("chromium.log") + " 2>&1";
    ASSERT_EQ(std::system(chromium.c_str()), 0) << read_file_bytes(board.path("chromium.log"));

    std::vector<std::vector<std::string>> text = html_rows(board.read("news.html"));
    ASSERT_EQ(text.size(), 2u);
    std::string rows_arg;
    for (uint64_t p = 0; p < 2; ++p) rows_arg += " " + std::to_string(document.page(p).rows);
    std::istringstream cells(output_of(std::string(kPython) + " " VARNOKE_SOURCE_DIR "/tests/support/png_cells.py " + shot + " " +
                                       kPageBackground + rows_arg));
    int checked = 0;
    for (int block, row, col; cells >> block >> row >> col;) {
        std::string dominant_hex, farthest_hex;
        cells >> dominant_hex >> farthest_hex;
        const PageSummary& page = document.page(block);
        ScreenModel screen = view_screen(document, {page.number, 0});
        // The viewer draws its prompt over the pause line; the export does not.
        if (page.pause && row == static_cast<int>(page.pause->row) && col >= page.pause->col &&
            col < page.pause->col + static_cast<int>(std::max(kMorePrompt.size(), kEndPrompt.size())))
            continue;
        Cell cell = screen.cells[row][col];
        std::string glyph = cp437_glyph_utf8(cell.ch);
        const std::string& line = text[block][row];
        if (col < 79) {
            // Column by column: the text is UTF-8, so walk it glyph by glyph.
            std::string shown;
            size_t at = 0;
            for (int c = 0; c <= col && at < line.size(); ++c) {
                size_t len = (static_cast<unsigned char>(line[at]) < 0x80) ? 1 : (line[at] & 0xF0) == 0xE0 ? 3 : 2;
                shown = line.substr(at, len);
                at += len;
            }
            EXPECT_EQ(shown, glyph) << "page " << block << " row " << row << " col " << col;
        }
        Rgb bg = rgb_of(kVgaPalette[background_of(cell.attr)]), fg = rgb_of(kVgaPalette[foreground_of(cell.attr)]);
        Rgb dominant = rgb_of(dominant_hex), farthest = rgb_of(farthest_hex);
        std::string where = "page " + std::to_string(block) + " row " + std::to_string(row) + " col " +
                            std::to_string(col) + " '" + glyph + "' attr " + std::to_string(cell.attr);
        if (cell.ch == 0xDB) {
            EXPECT_TRUE(dominant == fg) << where << ": full block not in its foreground, got " << dominant_hex;
        } else if (cell.ch == ' ' || fg == bg) {
            EXPECT_TRUE(dominant == bg) << where << ": background " << dominant_hex;
        } else {
            // A glyph: mostly one of its two colours, and its most different
            // pixel on the way to the other one (a dense glyph such as
            // "╟" may cover most of its cell).
            double t, off;
            bool ok = false;
            if (dominant == bg) along(farthest, bg, fg, t, off), ok = t > 0.35 && off < 48;
            if (dominant == fg) along(farthest, fg, bg, t, off), ok = t > 0.35 && off < 48;
            EXPECT_TRUE(ok) << where << ": mostly " << dominant_hex << ", most different " << farthest_hex;
        }
        ++checked;
    }
    EXPECT_GT(checked, 2 * 10 * 80 - 2 * 60);
}

}  // namespace

namespace {

// The export in a frame `width` pixels wide, measured by a script of the
// frame's page: the width its content needs, the frame's own, the font's
// size and a blinking element's animation, as "needed shown font animation".
std::string measured_in_frame(TempBoard& board, int width, bool reduced_motion) {
    board.write("probe.html",
                "<!DOCTYPE html><html><body style=\"margin:0\"><iframe id=\"f\" src=\"news.html\" style=\"width:" +
                    std::to_string(width) +
                    "px;height:600px;border:0\"></iframe><script>f.onload=()=>{const d=f.contentDocument,"
                    "w=f.contentWindow;document.body.setAttribute('data-result',[d.documentElement.scrollWidth,"
                    "w.innerWidth,w.getComputedStyle(d.querySelector('pre.page')).fontSize,w.getComputedStyle("
                    "d.querySelector('i-f')).animationName].join(' '))}</script></body></html>");
    std::string sandbox = geteuid() == 0 ? " --no-sandbox" : "";
    std::string dom = output_of("chromium --headless --disable-gpu --no-first-run --disable-background-networking "
                                "--disable-component-update --disable-sync --hide-scrollbars "
                                "--allow-file-access-from-files --window-size=900,700 --user-data-dir=" +
                                board.path("profile") + sandbox +
                                (reduced_motion ? " --force-prefers-reduced-motion" : "") + " --dump-dom file://" +
                                board.path("probe.html") + " 2>/dev/null");
    size_t at = dom.find("data-result=\"");
    if (at == std::string::npos) return "no result: " + dom.substr(0, 400);
    at += 13;
    return dom.substr(at, dom.find('"', at) - at);
}

TEST(HtmlScreenshotTest, APhoneShowsTheWholeRowAndBlinkingStopsForLessMotion) {
    if (!succeeds("command -v chromium"))
        GTEST_SKIP() << "chromium is not installed (apt-get install chromium): the narrow screen is not measured";
    TempBoard board;
    // A full 80-column row, and blinking white on black.
    board.write("W.BBS", "@CLS@@8F@blink@07@" + std::string(75, 'X') + "\r\n@N@@PAUSE@\r\n");
    VirtualClock clock;
    RecordingSpeaker speaker(clock);
    ASSERT_EQ(run_view_program({"varnok-view", "--html", board.path("news.html"), board.path("W.BBS")},
                               [] { return static_cast<Terminal*>(nullptr); }, clock, speaker)
                  .exit_code,
              0);
    EXPECT_NE(board.read("news.html").find("<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"),
              std::string::npos);
    struct Case {
        int width;
        bool reduced_motion;
        const char* expected;   // needed shown font animation
    } cases[] = {
        {390, false, "390 390 7.644px blink"},   // a phone: no sideways scroll
        {390, true, "390 390 7.644px none"},
        {840, false, "840 840 16px blink"},      // a wide screen: the font as it always was
    };
    for (const Case& c : cases)
        EXPECT_EQ(measured_in_frame(board, c.width, c.reduced_motion), c.expected)
            << c.width << " px, reduced motion " << c.reduced_motion;
}

}  // namespace
