// Line 2 of VARNOK.CFG must name a newsletter, not one of the run's own
// files: publishing over VARNOK.CFG, a lock file or the program would wreck
// the board, and over the work, body or import file the run's clean-up
// would delete the new newsletter.
#pragma once

#include <string>

#include "run/run_values.h"

// Ends the run, before anything is touched, with exit_code::no_configuration
// and a line naming the file, when the newsletter path `newsletter` names
// one of the run's own files of `paths` or the program itself (compared as
// files, however the path spells it: through links, "./", or a case DOS
// would match).
void refuse_own_file_as_newsletter(const RunPaths& paths, const std::string& newsletter, const TrustedTarget& file);

// The start of an overlong line 2 for a message: its first characters, then "...".
std::string start_of_line(const std::string& line);
