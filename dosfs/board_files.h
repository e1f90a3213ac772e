// The names of the board's files, as the program and the viewer find them
// beside the program file (the work file: in the current directory).
#pragma once

namespace board_file {
inline constexpr const char* config = "VARNOK.CFG";
inline constexpr const char* help = "VARNOK.HLP";
inline constexpr const char* start_template = "VKSTART.HTM";
inline constexpr const char* end_template = "VKEND.HTM";
inline constexpr const char* body = "DISP/VKBODY.$$$";
inline constexpr const char* import = "DISP/IMPORT.$$$";
// The import file as a run claims it, beside it: IMPORT.<process id>.
inline constexpr const char* claimed_import_prefix = "IMPORT.";
inline constexpr const char* web_page = "HTTP/NEWSLTR.HTM";
inline constexpr const char* work = "NEWS.$$$";
// The records of echomail passed on: the pages posted into echoes
// (varnok-view --echomail) and the messages taken from them (varnok-post
// --from-echomail), one id a line.
inline constexpr const char* echomail_posted = "ECHOPOST.IDS";
inline constexpr const char* echomail_taken = "ECHOTAKE.IDS";
// The board's lock: one run, or one post, at a time (run/board_lock.h).
inline constexpr const char* board_lock = "VARNOK.LCK";
}  // namespace board_file
