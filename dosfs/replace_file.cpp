#include "dosfs/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "dosfs/dos_path.h"

namespace {

constexpr int kMaxLinks = 40;   // as the kernel: more is a loop

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A rename is atomic at once but durable only once its directory is synced.
void sync_directory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string final_target(const std::string& path) {
    std::string target = resolve_dos_path(path);
    for (int i = 0; i < kMaxLinks; ++i) {
        char link[PATH_MAX];
        ssize_t n = readlink(target.c_str(), link, sizeof link - 1);
        if (n < 0) break;
        std::string to(link, static_cast<size_t>(n));
        target = to[0] == '/' ? to : directory_of(target) + "/" + to;
    }
    return target;
}

FileReplacement::~FileReplacement() { abandon(); }

bool FileReplacement::begin(const std::string& path) {
    abandon();
    target_ = final_target(path);
    struct stat st;
    bool exists = stat(target_.c_str(), &st) == 0;
    in_place_ = exists && !S_ISREG(st.st_mode);
    if (in_place_) return file_.open(target_, DosFile::Mode::write);
    keep_mode_ = exists;
    mode_ = exists ? st.st_mode & 07777 : new_file_mode();
    uid_ = exists ? st.st_uid : 0;
    gid_ = exists ? st.st_gid : 0;

    std::string pattern = directory_of(target_) + "/." + name_of(target_) + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    temporary_ = pattern;
    bool opened = file_.open(temporary_, DosFile::Mode::write);
    int saved = errno;
    close(fd);
    if (!opened) {
        abandon();
        errno = saved;
    }
    return opened;
}

bool FileReplacement::commit() {
    if (in_place_) {
        in_place_ = false;
        return file_.close();
    }
    if (temporary_.empty()) {
        errno = EBADF;
        return false;
    }
    int fd = file_.fd();
    bool ok = true;
    // Only root may give a file away; anyone else keeps the new file as
    // their own, which is what they could have written anyway. The mode
    // comes after the owner, since a change of owner clears set-id bits.
    if (keep_mode_ && fchown(fd, uid_, gid_) != 0 && errno != EPERM) ok = false;
    ok = ok && fchmod(fd, mode_) == 0;
    ok = ok && file_.flush(true);
    ok = file_.close() && ok;
    ok = ok && rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        int saved = errno;
        abandon();
        errno = saved;
        return false;
    }
    temporary_.clear();
    // The new file is complete and in place; a directory that cannot be
    // synced only leaves the rename to the kernel's own write-back.
    sync_directory(directory_of(target_));
    return true;
}

void FileReplacement::abandon() {
    file_.close();
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    in_place_ = false;
}
