#include "dosfs/file_identity.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "dosfs/dos_path.h"

namespace {

constexpr int kMaxLinks = 40;   // as the kernel: more is a loop

}  // namespace

FileIdentity identity_of(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

std::string final_target(const std::string& path) {
    std::string target = resolve_dos_path(path);
    for (int i = 0; i < kMaxLinks; ++i) {
        char link[PATH_MAX];
        ssize_t n = readlink(target.c_str(), link, sizeof link - 1);
        if (n <= 0) break;
        std::string to(link, static_cast<size_t>(n));
        target = resolve_dos_path(to[0] == '/' ? to : directory_of(target) + "/" + to);
    }
    return target;
}

FileIdentity identity_of(int fd) {
    struct stat st;
    return fd >= 0 && fstat(fd, &st) == 0 ? identity_of(st) : FileIdentity{};
}

FileIdentity identity_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? identity_of(st) : FileIdentity{};
}

bool names_same_file(const std::string& a, const std::string& b) {
    FileIdentity file_a = identity_of(resolve_dos_path(a)), file_b = identity_of(resolve_dos_path(b));
    if (file_a.known() && file_b.known()) return file_a == file_b;
    const std::string target_a = final_target(a), target_b = final_target(b);
    FileIdentity dir = identity_of(directory_of(target_a));
    return dir.known() && dir == identity_of(directory_of(target_b)) &&
           strcasecmp(name_of(target_a).c_str(), name_of(target_b).c_str()) == 0;
}
