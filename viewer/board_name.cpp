#include "viewer/board_name.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cerrno>

#include "dosfs/board_files.h"
#include "dosfs/config_lines.h"
#include "dosfs/dos_file.h"
#include "dosfs/file_error.h"
#include "kit/outside_text.h"
#include "terminal/terminal_characters.h"

std::optional<std::string> board_name_beside(const std::string& display_file, std::string& warning) {
    size_t slash = display_file.rfind('/');
    std::string dir = slash == std::string::npos ? "" : display_file.substr(0, slash + 1);
    std::string config = dir + board_file::config;
    DosFile file;
    if (!file.open(config, DosFile::Mode::read, DosFile::regular_only | DosFile::no_wait)) {
        if (errno != ENOENT)
            warning = config + ": " + file_error_text(errno, config) + "; going on without the board name";
        return std::nullopt;
    }
    // Line 1 reserved, line 2 the newsletter path (whole, but bounded), line 3 the name.
    std::string reserved, newsletter, name;
    bool too_long = false;
    if (!read_config_line(file, reserved)) return std::nullopt;
    if (!read_whole_config_line(file, newsletter, &too_long)) {
        if (too_long)
            warning = config + ": line 2 is longer than 4095 bytes; going on without the board name";
        return std::nullopt;
    }
    if (!read_config_line(file, name)) return std::nullopt;
    // As the program takes it: trailing blanks dropped, and a file written
    // in UTF-8 read as such.
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    OutsideTextConverter converter(outside_encoding(reserved + "\n" + newsletter + "\n" + name));
    return converter.convert(name);
}

std::string board_name_argument(std::string_view name, const std::string& codeset) {
    const char* set = codeset.c_str();
    if (strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "UTF8") == 0 || codeset.empty() ||
        codeset == "ANSI_X3.4-1968" || strcasecmp(set, "ASCII") == 0 || strcasecmp(set, "US-ASCII") == 0)
        return outside_text_to_cp437(name);
    TerminalCharacters characters(codeset);
    std::string cp437;
    while (!name.empty()) {
        if (static_cast<unsigned char>(name[0]) < 0x80) {
            cp437 += name[0];
            name.remove_prefix(1);
            continue;
        }
        DecodedCharacter c = characters.take(name, true);
        cp437 += c.code_point ? cp437_form(*c.code_point).bytes : "?";
        name.remove_prefix(c.length);
    }
    return cp437;
}

std::string environment_codeset() {
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return "ANSI_X3.4-1968";   // an unknown locale is the C locale
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return codeset;
}
