// The board's name as VARNOK.CFG line 3 holds it: CP437, as the program
// reads that line back.
#pragma once

#include <optional>
#include <string>

// The longest name that one read of the configuration line takes whole
// with its line end.
inline constexpr size_t kLongestBoardName = 78;

// `typed` (UTF-8, as a command line gives it) in CP437. Nothing, with
// `error` set, for a name that is empty, not UTF-8, holds a control
// character or a character that CP437 cannot show, or is longer than
// kLongestBoardName. `note` tells of characters written in a plain form
// ("EUR" for the euro sign).
std::optional<std::string> board_name_in_cp437(const std::string& typed, std::string& error, std::string& note);
