// The news text of the run's import files as both passes read it: whole
// news lines in CP437, each file taken as UTF-8 or as CP437 as a whole (the
// rule for text from outside, kit/outside_text.h), except the pages that the
// page editor appended, which are CP437 whatever the rest of the file is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dosfs/dos_file.h"
#include "kit/outside_text.h"
#include "news/import_file.h"
#include "news/import_pieces.h"

// A news line longer than this many characters is taken in parts of this
// size, each as a line of its own, so that a file without line ends is
// never held whole. A multiple of 80, so the web page's pieces stay the same.
inline constexpr size_t kLongestNewsLine = 80 * 800;

struct ImportSource {
    std::string path;
    std::string name;         // how messages name it ("DISP/IMPORT.$$$")
    std::string shown_path;   // the path that messages give for it ("" for `path`)
    // The bytes that the page editor of this run appended: its CP437 pages,
    // never taken as UTF-8 and left out of the decision for the rest.
    std::optional<ByteRange> editor_pages;
    OutsideEncoding encoding = OutsideEncoding::cp437;   // of the rest of the file
};

// Opens each import file and decides the encoding of its text, the editor's
// pages left out. True when any of them holds text: something besides
// blanks, tabs and line ends. Ends the run as a missing import file does
// when one cannot be read.
bool decide_import_encodings(std::vector<ImportSource>& sources);

// Reads the news lines of the sources one after the other.
class NewsLines {
public:
    explicit NewsLines(const std::vector<ImportSource>& sources) : sources_(sources) {}

    // The next news line in CP437, with its line feed when it had one.
    // False after the last line of the last file.
    bool next(std::string& line);

    // The standard-error lines of every file in which characters were
    // replaced, lines held a NUL byte, or a Ctrl-Z hid text after it (""
    // when none did).
    const std::string& replacement_notes() const { return notes_; }

private:
    bool open_next_file();
    void finish_file();

    const std::vector<ImportSource>& sources_;
    size_t next_source_ = 0;
    DosFile file_;
    OutsideTextConverter converter_{OutsideEncoding::cp437};
    std::string pending_;   // converted text not yet given out
    bool file_done_ = true;
    size_t line_ = 1;   // of the file, the next line given out
    size_t nul_lines_ = 0, first_nul_line_ = 0;
    std::string notes_;
};
