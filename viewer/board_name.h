// The board's name for "@SYSTEM.BBSNAME@": line 3 of the VARNOK.CFG in the
// display file's own directory, read as the program reads its
// configuration.
#pragma once

#include <optional>
#include <string>

// The name, or nothing when there is no VARNOK.CFG beside `display_file` or
// it has no third line.
std::optional<std::string> board_name_beside(const std::string& display_file);
