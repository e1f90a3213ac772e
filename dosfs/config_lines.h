// VARNOK.CFG's lines as every reader of it takes them: 79 characters a read,
// the line end dropped, and text after a NUL byte not part of the value, as
// in a C string. The program and the viewer read the file the same way, so
// they agree on which line is which.
#pragma once

#include <string>

#include "dosfs/dos_file.h"

// One read of at most 79 characters into `value`. False at the end of the
// file, with `value` left as it was.
bool read_config_line(DosFile& file, std::string& value);

// A whole line however long (the newsletter path: a path cut short would
// send the news into another file). False at the end of the file, with
// `value` left as it was.
bool read_whole_config_line(DosFile& file, std::string& value);
