// The newsletter as a Gemini page (text/gemini): the board's name as its
// heading, links to the Atom feed and the web page under --url, then one
// section a page, the newest first, headed by the page's date. The news is
// the page's plain text as --text gives it, every line a text line: a line
// that gemtext would read as a link, a heading, a list item, a quote or a
// preformatting toggle (one starting with "=", "#", "*", ">" or "`") gets
// a blank in front, which gemtext defines as the start of a text line and
// which a client shows as the blank it is, like the frame's blanks in
// front of every line of a varnok page.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "exports/export_sink.h"

// The file names of the board's web page and feed, as the board's web
// folder holds them; the links add them to --url.
inline constexpr std::string_view kWebPageName = "NEWSLTR.HTM";
inline constexpr std::string_view kFeedName = "NEWSLTR.XML";

// Empty when the links can go under `url` (a folder's address: no query, no
// fragment); otherwise why not.
std::string gemini_url_problem(const std::string& url);

std::unique_ptr<ExportSink> make_gemini_export(const ExportContext& context, ExportOutput& out);
