// Writes the board's own display format (display_codes.h) to a descriptor,
// as the readers of other dialects turn a file into it: characters in an
// attribute, line ends, clear screens and pauses. A colour code goes out
// only before a character that needs it, and every "@" of the text is
// followed by the colour code in force, so that no text is read as a code.
#pragma once

#include <cstdint>
#include <string>

class BoardTextWriter {
public:
    explicit BoardTextWriter(int fd) : fd_(fd) {}

    // The attribute of the characters from now on.
    void attr(uint8_t a) { attr_ = a; }
    uint8_t attr() const { return attr_; }
    // One character shown on the screen (a control byte as the PC's symbol;
    // those the format cannot hold as text, line feed, CR, tab and Ctrl-Z,
    // as "?").
    void text(uint8_t ch);
    void tab() { put("\t"); }
    void line_end() { put("\n"); }
    void clear_screen() { put("@CLS@"); }
    void pause() { put("@N@@PAUSE@"); }

    // Writes out what is buffered; throws when the descriptor fails.
    void flush();

private:
    void put(std::string_view bytes);
    void put_colour(uint8_t a);

    int fd_;
    std::string buffer_;
    uint8_t attr_ = 0x07;
    int written_ = 0x07;   // the attribute the output is in
};
