// The newsletter as a gophermap, the menu file that a gopher server
// (gophernicus) serves for its folder: the board's name, an item for the
// newsletter's plain text (NEWSLTR.TXT beside the gophermap, the --text
// export), then one section a page, the newest first, headed by the page's
// date, its plain text as --text gives it. Every line of text is an
// explicit info item, "i", the text, a tab and fields that lead nowhere
// (no selector, host null.host, port 1, as gopher servers write their own
// info lines), with any tab of the text made a blank: no news line is read
// as one of the server's gophermap commands (a comment, a title, a hidden
// file, an included or executed map, the end of the map) or as a link,
// whatever it starts with.
#pragma once

#include <memory>
#include <string_view>

#include "exports/export_sink.h"

// The --text export's file name, beside the gophermap.
inline constexpr std::string_view kGopherTextName = "NEWSLTR.TXT";

std::unique_ptr<ExportSink> make_gopher_export(const ExportContext& context, ExportOutput& out);
