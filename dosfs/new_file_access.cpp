#include "dosfs/new_file_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

mode_t umask_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool group_shares_directory(const struct stat& dir) { return (dir.st_mode & S_IWGRP) && !(dir.st_mode & S_IWOTH); }

bool give_new_file_access(int fd, int dir_fd) {
    struct stat dir, file;
    mode_t mode = umask_mode();
    if (fstat(dir_fd, &dir) != 0 || fstat(fd, &file) != 0) return fchmod(fd, mode) == 0;
    bool group_board = group_shares_directory(dir);
    if (geteuid() == 0 && dir.st_uid != 0) {
        if (fchown(fd, dir.st_uid, dir.st_gid) != 0) errno = 0;
    } else if (group_board && file.st_gid != dir.st_gid) {
        // Not a member of the directory's group: the file keeps the user's.
        if (fchown(fd, static_cast<uid_t>(-1), dir.st_gid) != 0) group_board = false;
    }
    if (group_board) mode |= S_IRGRP | S_IWGRP;
    // After the owner: a change of owner clears set-id bits.
    return fchmod(fd, mode) == 0;
}
