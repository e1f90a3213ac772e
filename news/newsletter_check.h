// The newsletter must be a regular file, or not exist yet: a device would
// fill the disk, a FIFO would hang the run.
#pragma once

#include <string>

// Ends the run, before anything is written, when `path` names a file that
// is not regular (symbolic links followed: a link to a regular file is fine).
void refuse_unusable_newsletter(const std::string& path);
