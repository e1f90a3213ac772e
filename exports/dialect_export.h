// The newsletter in the display codes of another BBS package, each page as
// the viewer shows it, cell for cell: the page starts with that package's
// clear-screen code, each row's characters follow with colour codes where
// the attribute changes, the pause code stands where the page's pause code
// was, and a row that fills all 80 columns gets no line end (the caller's
// terminal has wrapped already). Control bytes become "?" as in the ANSI
// export; a character of the news text that starts a code of the target
// package (or of another package that reads the dialect) is followed by a
// colour code that changes nothing, so that no code is ever formed by the
// text and every reader of the dialect shows it as it is.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
    // The codes a page starts with. Every page but the last ends with its
    // pause, so where the package's clear screen pauses by itself after
    // rows it has not asked about, this sets that count back first: each
    // page break asks the caller once.
    std::string_view clear_screen;
    std::string_view pause;
    // The text characters that would start a code (at most 8), each
    // followed by breaker's code for the attribute in force.
    std::string_view code_starts;
    char* (*breaker)(uint8_t attr, char* out);
    // The reader goes back to light grey at every line end: each row
    // states its colour again.
    bool restate_each_row = false;
};

// The most bytes one attribute's codes take in any dialect.
inline constexpr size_t kCodeMost = 16;

const Dialect& pcboard_dialect();
// With `ice`, bright backgrounds as Ctrl-A E instead of blink (Ctrl-A I).
const Dialect& ctrl_a_dialect(bool ice);
const Dialect& pipe_dialect();
const Dialect& wildcat_dialect();

std::unique_ptr<ExportSink> make_pcboard_export(const ExportContext& context, ExportOutput& out);
std::unique_ptr<ExportSink> make_ctrl_a_export(const ExportContext& context, ExportOutput& out);
std::unique_ptr<ExportSink> make_pipe_export(const ExportContext& context, ExportOutput& out);
std::unique_ptr<ExportSink> make_wildcat_export(const ExportContext& context, ExportOutput& out);
