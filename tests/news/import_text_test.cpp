// The news text of an import file that holds pages of the page editor: the
// editor's bytes are CP437 whatever they look like, and the rest of the file
// is decided as a whole without them, wherever the bounds fall against CRs,
// line ends, long lines and Ctrl-Z.
#include <gtest/gtest.h>

#include "news/import_text.h"
#include "support/board.h"

namespace {

struct EditorPagesCase {
    const char* what;
    std::string before, editor, after;   // the file: the editor's pages between `before` and `after`
    std::string news;                    // the news lines, joined
    std::string notes;
};

const EditorPagesCase kCases[] = {
    {"CP437 box characters that form valid UTF-8 stay as typed", "", "\xC3\xA9 \xC2\xBD\r\n", "",
     "\xC3\xA9 \xC2\xBD\n", ""},
    {"UTF-8 text before the editor's box line and a-umlaut is still UTF-8", "Caf\xC3\xA9 \xC2\xBD\r\n",
     "\xC4\xC4 \x84\r\n", "", "Caf\x82 \xAB\n\xC4\xC4 \x84\n", ""},
    {"CP437 art before stays CP437", "\xDB\xB2\xDB\xB0 \x82\r\n", "\xC3\xA9\r\n", "",
     "\xDB\xB2\xDB\xB0 \x82\n\xC3\xA9\n", ""},
    {"ASCII stays as it is", "news\r\n", "page\r\n", "", "news\npage\n", ""},
    {"a last line without its line end goes on in the editor's page", "Caf\xC3\xA9", "\xC3\xA9 page\r\n", "",
     "Caf\x82\xC3\xA9 page\n", ""},
    {"a CR just before the editor's page is dropped", "Caf\xC3\xA9\r", "\xC3\xA9\r\n", "",
     "Caf\x82\xC3\xA9\n", ""},
    {"a line of 85 characters across the bound stays whole", std::string(75, 'x'), std::string(10, '\xC4') + "\r\n",
     "", std::string(75, 'x') + std::string(10, '\xC4') + "\n", ""},
    {"a Ctrl-Z before the editor's page ends the news, and says so", "news\r\n\x1A", "page\r\n", "", "news\n",
     "varnok: a Ctrl-Z at byte 6 of IMPORT.$$$ ends its news, as in a DOS file: the 6 bytes after it are not "
     "published\n"},
    {"text after the editor's page is decided with the text before it", "Caf\xC3\xA9\r\n", "\xC3\xA9\r\n",
     "na\xC3\xAFve \xE2\x82\xAC" "5\r\n", "Caf\x82\n\xC3\xA9\nna\x8Bve EUR5\n",
     "varnok: 1 character of IMPORT.$$$ not in CP437 written as plain forms or \"?\": line 3\n"},
    {"a CP437 byte after the editor's page makes the rest CP437", "Caf\xC3\xA9\r\n", "p\r\n", "\xB0\r\n",
     "Caf\xC3\xA9\np\n\xB0\n", ""},
    {"CP437 art after the editor's page that is valid UTF-8 stays CP437", "news\r\n", "p\r\n", "\xDB\xB0\r\n",
     "news\np\n\xDB\xB0\n", ""},
    {"UTF-8 news before makes that art UTF-8 too", "Caf\xC3\xA9\r\n", "p\r\n", "\xDB\xB0\r\n", "Caf\x82\np\n?\n",
     "varnok: 1 character of IMPORT.$$$ not in CP437 written as plain forms or \"?\": line 3\n"},
};

TEST(ImportTextWithEditorPages, EachPartInItsOwnEncoding) {
    TempBoard board;
    for (const EditorPagesCase& c : kCases) {
        board.write("DISP/IMPORT.$$$", c.before + c.editor + c.after);
        const long from = static_cast<long>(c.before.size());
        std::vector<ImportSource> sources = {
            {board.path("DISP/IMPORT.$$$"), "IMPORT.$$$", "", ByteRange{from, from + static_cast<long>(c.editor.size())}}};
        EXPECT_TRUE(decide_import_encodings(sources)) << c.what;
        NewsLines lines(sources);
        std::string news, line;
        while (lines.next(line)) news += line;
        EXPECT_EQ(news, c.news) << c.what;
        EXPECT_EQ(lines.replacement_notes(), c.notes) << c.what;
    }
}

}  // namespace
