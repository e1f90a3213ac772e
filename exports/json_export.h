// The index of the newsletter's pages for web front-ends and BBS scripts:
//   {"board": NAME or null, "pages": [{"number": 1, "date": "YYYY-MM-DD" or
//   null, "title": ..., "first_line": ..., "rows": N}, ...]}
// newest page first, one page a line.
#pragma once

#include <memory>

#include "exports/export_sink.h"

std::unique_ptr<ExportSink> make_json_export(const ExportContext& context, ExportOutput& out);
