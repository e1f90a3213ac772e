// A whole small file read into memory: a packet, a record of ids. Only a
// regular file, never through a symbolic link at its last step, never
// waited on, and never more than a limit.
#pragma once

#include <cstddef>
#include <string>

// False, with errno set (file_error's not_regular_file, EFBIG past
// `limit`), when the file cannot be read whole.
bool read_small_file(const std::string& path, size_t limit, std::string& out);
