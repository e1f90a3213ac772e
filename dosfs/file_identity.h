// Which file a descriptor or a name stands for: device and inode, so that a
// run can tell its own file from another one put under the same name.
#pragma once

#include <sys/stat.h>

#include <string>

struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    bool known() const { return inode != 0; }
    bool operator==(const FileIdentity&) const = default;
};

// The file that `st` describes.
FileIdentity identity_of(const struct stat& st);
// The file open on `fd`; unknown when fstat fails.
FileIdentity identity_of(int fd);
// The file `path` names, symbolic links followed; unknown when there is none.
FileIdentity identity_of(const std::string& path);

// Whether two paths name one file, however each is spelled: the same file
// when both exist (a hard link too), otherwise the same name in the same
// directory once symbolic links are followed, with names that differ only
// in case taken for one (as DOS would find them).
bool names_same_file(const std::string& a, const std::string& b);

// The path that `path` finally names, symbolic links followed, each
// relative link taken from its own directory; a dangling link gives the
// path it points to.
std::string final_target(const std::string& path);
