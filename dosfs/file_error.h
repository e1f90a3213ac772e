// Why a file of the run could not be used, in words for the operator: the
// system's reason, and the program's own reasons for files it refuses.
#pragma once

#include <string>

namespace file_error {
// errno values of the program's own, above every system error number.
inline constexpr int symbolic_link = 0x10001;      // a symbolic link where the run's own file must be
inline constexpr int not_regular_file = 0x10002;   // a device, FIFO, socket or directory
inline constexpr int replaced = 0x10003;           // another file now has the name of one the run made
inline constexpr int untrusted_link = 0x10004;     // a symbolic link of another account on the way
inline constexpr int line_too_long = 0x10005;      // a line longer than its limit
inline constexpr int cut_short = 0x10006;          // cut short by another program while it was read
inline constexpr int process_file = 0x10007;       // under /proc: a process's own files (/proc/self/fd/3, /dev/fd/3)
}  // namespace file_error

// The reason for `error` about `path`: strerror's text, the kind of file
// for one that is not regular, and "no inodes left" when a full file
// system has run out of inodes rather than blocks.
std::string file_error_text(int error, const std::string& path);
