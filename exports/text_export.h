// The newsletter as plain UTF-8 text, for screen readers and for posting
// through other tools (message-base importers, FTN tossers): each row's
// text (box lines, shades and blocks as blanks), trimmed at its end, a run
// of empty rows as one empty line, no empty line at a page's top or bottom,
// and a line holding only a form feed between pages.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "exports/export_sink.h"

// Collects one page's text, for the text export and the feed's entries.
class PageTextBuilder {
public:
    void row(const ScreenRow& cells);
    // The lines complete so far, each ending in "\n" (an empty row is held
    // back until text follows it); empties them from the builder.
    std::string take_complete();
    // The page is done: the builder starts afresh.
    void reset();
    // An empty row is held back, waiting for text after it.
    bool empty_pending() const { return empty_pending_; }

private:
    std::string text_;
    bool empty_pending_ = false;
    bool any_ = false;
};

std::unique_ptr<ExportSink> make_text_export(const ExportContext& context, ExportOutput& out);
