// `varnok-view --check`: reads a display file as a caller's screen would
// and reports what would show wrong, like a compiler, so that an editor can
// jump to each place: unknown or broken "@" codes, rows wider than 79
// columns (the 80th wraps on many terminals), pages taller than 24 rows,
// control bytes, text after the last pause line and a missing pause line.
// One pass over the file with a few characters of look-ahead, on the
// calling thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct Finding {
    uint64_t line;     // from 1
    uint64_t column;   // from 1, in the line as read (CRs dropped)
    // The message, its parts one after the other (a text, a word of the
    // file, the rest): a file can have millions of findings, and none needs
    // a buffer of its own this way. Valid during the report only.
    std::array<std::string_view, 3> message;
};

// Reports each finding in the order of the file (a page's height when the
// page ends), as the scan comes to it. What `report` throws ends the check
// and is thrown here. `path` "-" is standard input. False
// (errno set) when the file cannot be opened or a read fails.
bool check_display_file(const std::string& path, const std::optional<std::string>& board_name,
                        const std::function<void(const Finding&)>& report);
