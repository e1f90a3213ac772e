// The newsletter as one standalone web page: one block per newsletter page,
// each row of the caller's screen one line of it, CP437 shown as Unicode and
// each run of one colour an element that the style sheet colours. No script.
#pragma once

#include "exports/export_sink.h"

std::unique_ptr<ExportSink> make_html_export(const ExportContext& context, ExportOutput& out);
