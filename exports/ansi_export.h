// The newsletter as ANSI text, the form other boards' software and art
// viewers show: each row of the caller's screen one line, colours as ANSI
// SGR sequences. In CP437 the characters stay PC bytes and a SAUCE record
// (title, date, 80 columns, rows, font, iCE flag) ends the file, as art
// tools read it; with UTF-8 they become Unicode for a modern terminal. Control
// bytes of the file are never passed on to the terminal that shows the export.
//
// A row that uses the 80th column gets no line end in CP437: an art viewer,
// like a DOS screen, has moved to the next row already, and a line end there
// would make an empty row of it. UTF-8 rows always end in CR LF, since a
// terminal wider than 80 columns does not wrap.
#pragma once

#include <cstdint>
#include <string>

#include "exports/export_sink.h"

enum class AnsiCharset { cp437, utf8 };

std::unique_ptr<ExportSink> make_ansi_export(const ExportContext& context, ExportOutput& out);
// The ANSI form for ENiGMA: every "%" of the text followed by its SGR again,
// so that no "%UN" of the news becomes one of ENiGMA's MCI codes.
std::unique_ptr<ExportSink> make_enigma_export(const ExportContext& context, ExportOutput& out);
