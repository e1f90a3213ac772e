// The newsletter must be a regular file, or not exist yet: a device would
// fill the disk, a FIFO would hang the run. And it is reached only through
// symbolic links of trusted accounts (board_link_trust): a link that
// another account put in the newsletter's directory could send the run to
// read or replace any file it may write.
#pragma once

#include <string>

#include "run/run_values.h"

// The newsletter file that line 2, `path`, resolved to (`file`), as a path
// without links of its own to follow, for the messages. Ends the run,
// before anything is written, when a link of another account was in the
// way (the link is left as it is) or when the file is not regular.
std::string usable_newsletter(const TrustedTarget& file, const std::string& path);
