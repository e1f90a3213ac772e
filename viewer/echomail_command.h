// varnok-view --echomail DIR FILE: the newest page (or --page N, or the
// newest --pages N) as echomail for an FTN echo, in a packet put into DIR,
// an inbound that the local tosser reads or (--bso) a binkley-style
// outbound for --uplink ADDR. A page's text is its --text rows without the
// program's banner; a page posted into the area before (the record beside
// the board's files, read and written under the board's lock) is not
// posted again, and its MSGID stays the same so a tosser's dupe check
// catches a copy that went another way.
#pragma once

#include <string>
#include <vector>

#include "viewer/view_program.h"

// Whether the command line asks for --echomail.
bool is_echomail_command(const std::vector<std::string>& args);

// Runs `varnok-view --echomail ...` (argument 0 first).
ViewOutcome run_echomail_command(const std::vector<std::string>& args);

// Its lines of --help: the form of the command, and what its options do.
extern const char* const kEchomailSynopsis;
extern const char* const kEchomailOptions;
