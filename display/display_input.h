// FILE as the scanner is to read it: a file in the board's own dialect as it
// is; one in another dialect (named with --from, or told from its first
// bytes and its SAUCE record) converted once, front to back, into the
// board's format in an unnamed temporary file (UTF-8 text, as some packages
// keep, read as the CP437 characters it shows), which the view and the
// exports then read (and the view goes back in) as they read any file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/dialect_reader.h"
#include "dosfs/file_identity.h"

class DisplayScanner;

class DisplayInput {
public:
    DisplayInput() = default;
    ~DisplayInput();
    DisplayInput(const DisplayInput&) = delete;
    DisplayInput& operator=(const DisplayInput&) = delete;

    // Reads enough of `path` ("-": standard input) to tell its dialect, or
    // takes `from`, and converts a file of another dialect. False with
    // `error` set (a line for the user) when it cannot be read or converted;
    // a path that is no regular file is left for the scanner to refuse.
    bool open(const std::string& path, std::optional<DisplayDialect> from, std::string& error);
    // Opens `scanner` on it.
    bool open_scanner(DisplayScanner& scanner, std::string& error);

    DisplayDialect dialect() const { return dialect_; }
    // Its SAUCE record says iCE: the blink bit is meant as a bright background.
    bool ice() const { return ice_; }
    // FILE's own identity and time (not the converted copy's), once the
    // scanner is open.
    FileIdentity identity() const { return identity_; }
    std::optional<int64_t> modification_time() const { return modified_; }

private:
    bool convert(int from_fd, std::string_view head, std::string& error);

    std::string path_;
    DisplayDialect dialect_ = DisplayDialect::board;
    bool ice_ = false;
    std::string head_;          // standard input's first bytes, read to tell its dialect
    std::string head_of_file_;  // a file's, while it is converted
    int converted_ = -1;        // the board-format copy
    FileIdentity identity_;
    std::optional<int64_t> modified_;
    bool known_ = false;        // identity_ and modified_ are FILE's, found here
};
