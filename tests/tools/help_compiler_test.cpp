// The help compiler as the build runs it, and the help file it ships.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "help/help_file.h"
#include "help/help_page.h"
#include "kit/window.h"
#include "support/board.h"
#include "support/kit_fixture.h"

namespace {

// The slice keeps everything up to and including the last slash, so "/b/prog" gives "/b/". With no
// slash, or with the variable unset, rfind returns npos, adding 1 wraps to 0 and the result is
// empty, which makes the paths built on it relative to the current directory.
std::string build_dir() {
    const char* binary = std::getenv("VARNOKE_BINARY");
    std::string path = binary ? binary : "";
    return path.substr(0, path.rfind('/') + 1);
}

// An exit_code of -1 means the command could not be started or did not exit normally; messages
// holds its standard output and error together.
struct Compiled {
    int exit_code;
    std::string messages;
};

Compiled compile(const TempBoard& board, const std::string& source) {
    board.write("help.txt", source);
    // popen reads only standard output, so 2>&1 is what brings the error text into messages.
    std::string command = build_dir() + "tools/help_compiler " + board.path("help.txt") + " " +
                          board.path("OUT.HLP") + " 2>&1";
    Compiled result{-1, ""};
    if (std::FILE* p = popen(command.c_str(), "r")) {
        // Reading to the end before pclose lets the compiler finish writing. A line longer than
        // the buffer arrives in pieces, which the appending joins again.
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) result.messages += buffer;
        int status = pclose(p);
        // pclose returns a wait status, not the exit code. A compiler killed by a signal becomes
        // -1, which fails both the accepted (0) and the refused (1) cases.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

std::string lines(int n, const std::string& text = "line") {
    std::string out;
    for (int i = 0; i < n; ++i) out += text + "\n";
    return out;
}

TEST(HelpCompilerTest, RefusesWhatTheWindowCannotShowAndWritesNothingThen) {
    struct Case {
        const char* what;
        std::string source;
        std::string message;   // empty: accepted
    };
    const std::string head = "@category 1 Overview\n";
    // Each case should break one limit only: 31 / 5 + 1 makes 7 lines of 5 references, 35 in all,
    // which is over 30 but well under 16 lines. The caret and escape case is 73 characters in the
    // source and still has to pass the limit of 61.
    std::vector<Case> cases{
        {"16 lines fit", head + lines(16), ""},
        {"17 lines do not", head + lines(17), "help.txt:1: page 1 of category 1 has 17 lines; the help window shows 16"},
        {"the second page is checked too", head + "x\n@page\n" + lines(17), "help.txt:3: page 2 of category 1 has 17"},
        {"61 characters fit", head + std::string(61, 'x') + "\n", ""},
        {"62 do not", head + std::string(62, 'x') + "\n", "help.txt:2: the line shows 62 characters; at most 61 fit"},
        {"carets and escapes take no room", head + "\\eA4F^Overview^ " + std::string(50, 'x') + "^^\\eA4E\n", ""},
        {"a missing category", head + "see ^Nowhere^\n", "help.txt:2: the reference \"Nowhere\" names no category"},
        {"names ignore case", head + "see ^OVERVIEW^ and ^keys^\n@category 2 Keys\nk\n", ""},
        {"a caret left open", head + "see ^Overview\n", "help.txt:2: a reference is left open"},
        {"31 references", head + lines(31 / 5 + 1, "^Overview^ ^Overview^ ^Overview^ ^Overview^ ^Overview^"),
         "page 1 of category 1 has 35 references; at most 30"},
        {"no category 1", "@category 2 Two\ntext\n", "no category 1"},
        {"a number used twice", head + "a\n@category 1 Again\nb\n", "help.txt:3: category number 1 is used twice"},
        {"a name used twice", head + "a\n@category 2 OVERVIEW\nb\n", "is used twice (case does not count)"},
        {"a name too long", "@category 1 " + std::string(30, 'n') + "\nx\n", "is longer than 29 characters"},
        {"a line read as a marker", head + "*Page\n", "must not begin with \"*P\""},
        {"an unknown directive", head + "@pages\n", "help.txt:2: unknown directive"},
        {"a bad escape", head + "\\eQ\n", "help.txt:2: \"\\e\" must be followed by"},
        {"text before a category", "text\n" + head, "help.txt:1: text before the first"},
        {"a character CP437 lacks", head + "€\n", "help.txt:2: a character that code page 437 does not have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new board for each case, so that an OUT.HLP from an accepted case cannot upset the
        // check that a refused one leaves none.
        TempBoard board;
        Compiled result = compile(board, c.source);
        if (c.message.empty()) {
            EXPECT_EQ(result.exit_code, 0) << result.messages;
            EXPECT_TRUE(board.exists("OUT.HLP"));
        } else {
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_NE(result.messages.find(c.message), std::string::npos) << result.messages;
            EXPECT_FALSE(board.exists("OUT.HLP"));
            EXPECT_FALSE(board.exists("OUT.HLP.tmp"));
        }
    }
}

TEST(HelpCompilerTest, WritesTheFormatTheWindowReads) {
    TempBoard board;
    Compiled result = compile(board, "@# comment\n@category 1 Overview\n\\eI^^ ^Two^\n\n\n@page\n@@0F@ box ─\n"
                                     "@category -7 Two\nsecond\n");
    ASSERT_EQ(result.exit_code, 0) << result.messages;
    std::string bytes = board.read("OUT.HLP");
    EXPECT_EQ(bytes.substr(0, 4), "*I\r\n");
    HelpFile file;
    ASSERT_TRUE(file.open(board.path("OUT.HLP")));
    auto one = file.find(1);
    ASSERT_TRUE(one);
    // The first page is expected at byte 112: 4 for "*I\r\n", then three times 36, although the
    // source has two categories.
    EXPECT_EQ(one->offset, 4u + 3 * 36);
    HelpPage first = file.read_page(one->offset);
    EXPECT_EQ(first.lines, std::vector<std::string>{"\x1bI^^ ^Two^\r\n"});  // empty lines at the end dropped
    ASSERT_TRUE(first.next);
    HelpPage second = file.read_page(*first.next);
    // The doubled "@" comes out single, and the UTF-8 box line as its one code page 437 byte.
    EXPECT_EQ(second.lines, std::vector<std::string>{"@0F@ box \xC4\r\n"});
    EXPECT_FALSE(second.next);
    // The lower-case name must find "Two".
    EXPECT_EQ(file.read_page(file.find("two")->offset).lines, std::vector<std::string>{"second\r\n"});
    EXPECT_EQ(file.find(-7)->name, "Two");
}

class ShippedHelpTest : public KitTest {};

TEST_F(ShippedHelpTest, EveryPageShowsWholeAndEveryReferenceLeadsSomewhere) {
    HelpFile file;
    ASSERT_TRUE(file.open(build_dir() + "VARNOK.HLP"));
    ASSERT_TRUE(file.find(1));
    open_window(3, 8, 21, 71, border_single, 0x4F, 0x4F);
    std::vector<std::string> overview_refs;
    for (const HelpCategory& c : file.index()) {
        // Follows the chain of pages from the category's first offset until a page has no next.
        std::optional<uint32_t> at = c.offset;
        for (int page = 1; at; ++page) {
            SCOPED_TRACE(c.name + " page " + std::to_string(page));
            HelpPage p = file.read_page(*at);
            EXPECT_LE(p.lines.size(), 16u);
            // Without this the cursor check below would count rows left by the page before.
            clear_window();
            uint8_t attr = 0x4E;
            for (const HelpReference& r : render_help_page(p.lines, {0x4F, 0x4E, 0x4F, 0x74}, attr)) {
                EXPECT_TRUE(file.find(r.name)) << r.name;
                if (c.number == 1) overview_refs.push_back(r.name);
            }
            EXPECT_EQ(attr, 0x4E);   // headings go back to the text colour
            WindowInfo info;
            active_window(info);
            // The line count above misses a line that wraps; the cursor row does not.
            EXPECT_LE(info.cursor_row, 16);   // nothing scrolled out
            at = p.next;
        }
    }
    // These topics must be referred to from category 1 itself, spelled exactly so: unlike
    // file.find, this comparison minds case.
    for (const char* topic : {"Page Editor", "Command Line", "VARNOK.CFG", "Files", "Colour Schemes", "Page Limit", "Quitting"})
        EXPECT_NE(std::find(overview_refs.begin(), overview_refs.end(), topic), overview_refs.end()) << topic;
}

}  // namespace
