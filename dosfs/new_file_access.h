// What a file the program creates on a board gets, whoever runs it (the
// lock files have rules of their own: lock_file.h):
//   - the mode the umask leaves of 0666, and on a directory that its group
//     may write (and not everyone) read and write for that group too: the
//     members of the group share the board, so each may go on with the
//     files another made (append to the import file, import into the
//     newsletter);
//   - the directory's group on such a directory, where the run may set it;
//   - run as root, the directory's owner and group, so that a run from cron
//     never leaves the board's owner a file of root's that its own runs
//     cannot write (a directory of root's keeps root's file root's).
#pragma once

#include <sys/stat.h>

// True for a directory that its group may write and not everyone: its
// group shares the board (a directory anyone may write, /tmp, says nothing
// of its group).
bool group_shares_directory(const struct stat& dir);

// Gives the new file open on `fd`, created in the directory open on
// `dir_fd`, what the header says. False, with errno set, when its mode
// cannot be set; an owner or group that cannot be given is no failure.
bool give_new_file_access(int fd, int dir_fd);
