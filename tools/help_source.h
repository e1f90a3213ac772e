// The readable source of the help file: categories with a number and a name,
// their pages, and text lines with carets around cross-references.
//
//   @# a comment
//   @category 1 Overview
//   text of the first page, with a ^Reference^ to another category
//   @page
//   text of the second page
//   @category 2 Reference
//   ...
//
// "@@" at the start of a line stands for a single "@". "\e" starts an escape
// sequence of the help window (for example "\eA4F" sets attribute 0x4F,
// "\eI" toggles intensity); its argument bytes are written as two hex digits.
// Text is UTF-8 and is stored as code page 437. Empty lines at the end of a
// page are dropped.
#pragma once

#include <string>
#include <vector>

struct SourceLine {
    int line_number;    // in the source file, for messages
    std::string bytes;  // code page 437, escapes turned into their bytes
};

struct SourcePage {
    int line_number;
    std::vector<SourceLine> lines;
};

struct SourceCategory {
    int line_number;
    int number;
    std::string name;
    std::vector<SourcePage> pages;
};

struct HelpSource {
    std::vector<SourceCategory> categories;
    std::vector<std::string> errors;  // "file:line: what is wrong"
};

// Reads the source; every problem found is listed in errors.
HelpSource parse_help_source(const std::string& text, const std::string& file_name);

// The checks that make a help file every page of which the window shows
// whole: at most 16 lines of at most 61 characters, at most 30 references,
// each naming a category, category 1 present, no duplicate numbers or names.
void check_help_source(HelpSource& source, const std::string& file_name);

// The help file's bytes: index line, index, closing record, texts.
std::string help_file_image(const HelpSource& source);
