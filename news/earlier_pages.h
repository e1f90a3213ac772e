// The earlier pages that follow the new one: the first page_limit pages of
// the current newsletter, each up to and including its pause line.
#pragma once

#include "dosfs/dos_file.h"
#include "news/checked_output.h"

// Old newsletter and work file are read 131 characters at a time.
inline constexpr size_t kNewsletterLineLimit = 132;

// Copies lines of `source` to `work` until page_limit pause lines have gone
// by. A newsletter of fewer pages goes whole, text after its last pause line
// included. Returns the number of pages copied.
int copy_earlier_pages(DosFile& source, CheckedOutput& work, int page_limit);
