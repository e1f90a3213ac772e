#include "dosfs/file_identity.h"

#include <sys/stat.h>

namespace {
FileIdentity from(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}
}  // namespace

FileIdentity identity_of(int fd) {
    struct stat st;
    return fd >= 0 && fstat(fd, &st) == 0 ? from(st) : FileIdentity{};
}

FileIdentity identity_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? from(st) : FileIdentity{};
}
