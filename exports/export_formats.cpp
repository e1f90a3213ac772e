#include "exports/export_formats.h"

#include "exports/ansi_export.h"
#include "exports/atom_export.h"
#include "exports/dialect_export.h"
#include "exports/html_export.h"
#include "exports/json_export.h"
#include "exports/png_export.h"
#include "exports/text_export.h"

namespace {

using namespace export_option;

// One line a format. Options: which of --utf8, --ice, --sauce/--no-sauce,
// --font9, --url, --pages, --self, --lang go with it.
constexpr ExportFormat kFormats[] = {
    {"--html", "one standalone web page", make_html_export, 0, 0},
    {"--ansi", "CP437 text with ANSI colours and a SAUCE record (--utf8: UTF-8 for terminals)", make_ansi_export,
     utf8 | ice | sauce, 0},
    {"--pcboard", "PCBoard @X colour codes, @CLS@ and @PAUSE@", make_pcboard_export, 0, 0},
    {"--ctrl-a", "Synchronet Ctrl-A codes", make_ctrl_a_export, 0, 0},
    {"--pipe", "pipe colour codes |00-|31 with |CL and |PA (Mystic, Renegade)", make_pipe_export, 0, 0},
    {"--text", "plain UTF-8 text, pages separated by a form feed line", make_text_export, 0, 0},
    {"--atom", "an Atom feed, one entry a page (--url URL; --pages N, 20; --self URL; --lang TAG)", make_atom_export,
     url | pages | self | lang, url},
    {"--png", "a picture in the VGA font (--ice, --font9)", make_png_export, ice | font9, 0},
    {"--json", "an index of the pages: number, date, title, first line, rows", make_json_export, 0, 0},
};

}  // namespace

std::span<const ExportFormat> export_formats() { return kFormats; }

const ExportFormat* find_export_format(std::string_view option) {
    for (const ExportFormat& f : kFormats)
        if (f.option == option) return &f;
    return nullptr;
}
