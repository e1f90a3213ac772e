// The board's name for "@SYSTEM.BBSNAME@": line 3 of the VARNOK.CFG in the
// display file's own directory, read as the program reads its
// configuration, with every read bounded: VARNOK.CFG only as a regular file
// (never a FIFO or a device, never waited on), line 2 (the newsletter path)
// at most 4095 bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The name, or nothing when there is no VARNOK.CFG beside `display_file` or
// it has no third line. Where VARNOK.CFG is there but cannot be used (not a
// regular file, line 2 too long, unreadable), `warning` says why.
std::optional<std::string> board_name_beside(const std::string& display_file, std::string& warning);

// --board's NAME as the board's CP437 text, taken in the encoding of the
// locale, `codeset` as nl_langinfo(CODESET) names it. In a UTF-8 locale and
// in the C locale (where cron and systemd run exports) the name is taken as
// line 3 of VARNOK.CFG is: as UTF-8 when all of it is valid UTF-8 with
// something outside ASCII, otherwise as CP437 bytes, as scripts written for
// the board pass them. In another locale (Latin-1, CP437) its characters are
// read through that set.
std::string board_name_argument(std::string_view name, const std::string& codeset);

// The codeset of the locale the environment names (LC_ALL, LC_CTYPE, LANG),
// without making it the process's locale.
std::string environment_codeset();
