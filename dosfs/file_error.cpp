#include "dosfs/file_error.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

#include "dosfs/dos_path.h"

namespace {

std::string kind_of(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "not a regular file";
    if (S_ISDIR(st.st_mode)) return "a directory, not a regular file";
    if (S_ISCHR(st.st_mode)) return "a character device, not a regular file";
    if (S_ISBLK(st.st_mode)) return "a block device, not a regular file";
    if (S_ISFIFO(st.st_mode)) return "a FIFO, not a regular file";
    if (S_ISSOCK(st.st_mode)) return "a socket, not a regular file";
    return "not a regular file";
}

bool out_of_inodes(const std::string& path) {
    struct statvfs fs;
    std::string dir = directory_of(path);
    return statvfs(dir.c_str(), &fs) == 0 && fs.f_files != 0 && fs.f_favail == 0;
}

}  // namespace

std::string file_error_text(int error, const std::string& path) {
    switch (error) {
        case 0: return "unknown error";
        case file_error::symbolic_link: return "a symbolic link, which the run does not follow for its own files";
        case file_error::not_regular_file: return kind_of(resolve_dos_path(path));
        case file_error::replaced: return "replaced by another file while the run was using it";
        case file_error::line_too_long: return "a line is longer than its limit";
        case file_error::untrusted_link:
            return "a symbolic link of another account is on its way, and the run follows only the links of its "
                   "own user, of root and of the board's owner";
        case file_error::cut_short: return "cut short by another program while the run was reading it";
        case file_error::process_file:
            return "a file of the process table (/proc), such as the run's own open files, not a file of the board";
        case ENOSPC:
            if (out_of_inodes(resolve_dos_path(path))) return std::string(std::strerror(error)) + " (no inodes left)";
            break;
    }
    return std::strerror(error);
}
