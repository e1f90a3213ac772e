// One help page written into the active window: carets mark cross-references,
// escape sequences change the text attribute and move the cursor, and every
// other byte goes out as window_puts writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HelpAttrs {
    uint8_t window;  // border and inside
    uint8_t text;
    uint8_t reference;
    uint8_t selected;  // the selected cross-reference
};

struct HelpCell {
    int row, col;  // inside the window
    bool operator==(const HelpCell&) const = default;
};

struct HelpReference {
    std::string name;             // the text between the carets
    std::vector<HelpCell> cells;  // the cells where it still shows, in reading order
    HelpCell first() const;       // the first of them
};

// At most this many references of a page can be selected: the first ones in
// reading order. Any further ones still show in the reference attribute.
inline constexpr size_t kMaxHelpReferences = 30;

// Writes `lines` (each with its line end, as read) into the active window at
// its cursor. `text_attr` is the attribute in force and comes back as the
// escape sequences left it, since it lasts across pages. Returns the page's
// visible references in reading order, at most kMaxHelpReferences.
std::vector<HelpReference> render_help_page(const std::vector<std::string>& lines, const HelpAttrs& attrs,
                                            uint8_t& text_attr);

// Draws a reference's cells in `attr` (selection on and off).
void paint_reference(const HelpReference& reference, uint8_t attr);
