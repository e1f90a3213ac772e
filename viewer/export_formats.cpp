#include "viewer/export_formats.h"

#include <cctype>

#include "exports/ansi_export.h"
#include "exports/atom_export.h"
#include "exports/dialect_export.h"
#include "exports/gemini_export.h"
#include "exports/gopher_export.h"
#include "exports/html_export.h"
#include "exports/json_export.h"
#include "picture/png_export.h"
#include "exports/text_export.h"

namespace {

using namespace export_option;

// One line a format. Options: which of --utf8, --ice, --sauce/--no-sauce,
// --font9, --url, --pages, --self, --lang go with it.
constexpr ExportFormat kFormats[] = {
    {"--html", "one standalone web page", make_html_export, 0, 0},
    {"--ansi", "CP437 text with ANSI colours and a SAUCE record (--utf8: UTF-8 for terminals)", make_ansi_export,
     utf8 | ice | sauce, 0},
    {"--pcboard", "PCBoard @X colour codes, @CLS@ and @WAIT@ (as --for pcboard)", make_pcboard_export, 0, 0},
    {"--ctrl-a", "Synchronet Ctrl-A codes (as --for synchronet; --ice)", make_ctrl_a_export, ice, 0},
    {"--pipe", "pipe colour codes |00-|31 with |CL and |PA (as --for mystic)", make_pipe_export, 0, 0},
    {"--text", "plain UTF-8 text, pages separated by a form feed line", make_text_export, 0, 0},
    {"--atom", "an Atom feed, one entry a page (--url URL; --pages N, 20; --self URL; --lang TAG)", make_atom_export,
     url | pages | self | lang, url},
    {"--gemini", "a Gemini page, one section a page (--url URL; --pages N)", make_gemini_export,
     url | pages, url},
    {"--gopher", "a gophermap, one section a page, as info lines (--pages N)",
     make_gopher_export, pages, 0},
    {"--png", "a picture in the VGA font (--ice, --font9)", make_png_export, ice | font9, 0},
    {"--json", "an index of the pages: number, date, title, first line, rows", make_json_export, 0, 0},
};

bool ends_with(std::string_view name, std::string_view tail) {
    if (name.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - tail.size() + i])) != tail[i]) return false;
    return true;
}

// Synchronet reads a file named .utf8 as UTF-8; these codes are CP437.
std::string synchronet_name(std::string_view out, const ExportOptions&) {
    if (!ends_with(out, ".utf8")) return {};
    return "Synchronet reads " + std::string(out) + " as UTF-8, and this export is CP437: name it .msg or .asc";
}

// ENiGMA picks a CP437 art file by .ANS and a UTF-8 one by .UTF8ANS.
std::string enigma_name(std::string_view out, const ExportOptions& options) {
    if (options.utf8 && !ends_with(out, ".utf8ans"))
        return "ENiGMA finds UTF-8 art by the name .UTF8ANS, not " + std::string(out);
    if (!options.utf8 && !ends_with(out, ".ans"))
        return "ENiGMA finds CP437 art by the name .ANS, not " + std::string(out) +
               (ends_with(out, ".utf8ans") ? " (or give --utf8)" : "");
    return {};
}

// Each package, its dialect and its name rules.
constexpr ExportFormat kPackages[] = {
    {"--for synchronet", "Ctrl-A codes, one prompt a page break (NAME.msg; --ice)", make_ctrl_a_export, ice, 0,
     "synchronet", synchronet_name},
    {"--for mystic", "pipe codes |00-|31, |CL, |PA", make_pipe_export, 0, 0, "mystic", nullptr},
    {"--for renegade", "pipe codes, as for Mystic", make_pipe_export, 0, 0, "renegade", nullptr},
    {"--for enigma", "ANSI art (NAME.ANS, --utf8: NAME.UTF8ANS; --ice, --sauce)", make_enigma_export,
     utf8 | ice | sauce, 0, "enigma", enigma_name},
    {"--for pcboard", "@X codes, @CLS@, @WAIT@", make_pcboard_export, 0, 0, "pcboard", nullptr},
    {"--for wildcat", "the board's own @XY@ codes, @CLS@, @N@@PAUSE@", make_wildcat_export, 0, 0, "wildcat", nullptr},
};

}  // namespace

std::span<const ExportFormat> export_formats() { return kFormats; }
std::span<const ExportFormat> export_packages() { return kPackages; }

const ExportFormat* find_export_package(std::string_view name) {
    for (const ExportFormat& f : kPackages)
        if (f.package == name) return &f;
    return nullptr;
}

const ExportFormat* find_export_format(std::string_view option) {
    for (const ExportFormat& f : kFormats)
        if (f.option == option) return &f;
    return nullptr;
}
