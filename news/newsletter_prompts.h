// Edit mode with a page limit: the operator may delete the old newsletter,
// or create a new one when none is found.
#pragma once

#include <string>

#include "dosfs/dos_file.h"

// The delete prompt, then the create prompt when the newsletter cannot be
// opened. Returns true with `source` open on the old newsletter (empty after
// a delete), or false when the operator agreed to start a new one. Ends the
// run when the operator declines to create one.
// `newsletter` is the resolved file, `path` its name for the messages.
bool choose_earlier_pages_source(DosFile& source, const TrustedTarget& newsletter, const std::string& path,
                                 bool quiet);
