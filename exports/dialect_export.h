// The newsletter in the display codes of another BBS package, each page as
// the viewer shows it, cell for cell: the page starts with that package's
// clear-screen code, each row's characters follow with colour codes where
// the attribute changes, the pause code stands where the page's pause code
// was, and a row that fills all 80 columns gets no line end (the caller's
// terminal has wrapped already). Control bytes become "?" as in the ANSI
// export; a character of the news text that starts a code of the target
// package is followed by a colour code that changes nothing, so that it
// stays text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "exports/export_sink.h"

struct Dialect {
    // Writes at `out` the codes that take the caller's screen from attribute
    // `from` (-1: not known) to `to`, which written_attr has given (at most
    // kCodeMost bytes); returns the end.
    char* (*attribute)(int from, uint8_t to, char* out);
    // The attribute the dialect can write for `attr`; `blank` (a blank when
    // called) is changed when the dialect shows every cell of `attr` as a
    // blank.
    uint8_t (*written_attr)(uint8_t attr, uint8_t& blank);
    const char* clear_screen;
    const char* pause;
    // A text character that would start a code, and what breaks it up after
    // it with the attribute in force (appended); 0 when text cannot start a
    // code.
    char code_start;
    char* (*breaker)(uint8_t attr, char* out);
};

// The most bytes one attribute's codes take in any dialect.
inline constexpr size_t kCodeMost = 16;

const Dialect& pcboard_dialect();
const Dialect& ctrl_a_dialect();
const Dialect& pipe_dialect();

std::unique_ptr<ExportSink> make_pcboard_export(const ExportContext& context, ExportOutput& out);
std::unique_ptr<ExportSink> make_ctrl_a_export(const ExportContext& context, ExportOutput& out);
std::unique_ptr<ExportSink> make_pipe_export(const ExportContext& context, ExportOutput& out);
