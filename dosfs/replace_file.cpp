#include "dosfs/replace_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"

namespace {

constexpr int kMaxLinks = 40;        // as the kernel: more is a loop
constexpr int kNameAttempts = 100;   // names taken already before one is free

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

// Six letters or digits, as mkstemp would choose them.
std::string random_suffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        unsigned long seed = static_cast<unsigned long>(getpid()) * 2654435761UL ^ static_cast<unsigned long>(clock());
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(seed >>= 5);
    }
    std::string out;
    for (unsigned char b : bytes) out += kLetters[b % (sizeof kLetters - 1)];
    return out;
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

bool rename_into_place(int fd, const std::string& file, const std::string& path,
                       const std::function<void()>& before_rename) {
    const std::string target = final_target(path);
    struct stat own, named, old, dir;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return false;
    if (fstat(fd, &own) != 0 || lstat(file.c_str(), &named) != 0 || stat(directory_of(target).c_str(), &dir) != 0)
        return false;
    // A file of two names would leave the newsletter shared with the other.
    const bool fits = (!exists || S_ISREG(old.st_mode)) && S_ISREG(own.st_mode) && own.st_nlink == 1 &&
                      named.st_dev == own.st_dev && named.st_ino == own.st_ino && dir.st_dev == own.st_dev;
    if (!fits) {
        errno = EXDEV;
        return false;
    }
    // As for a temporary file: only root gives a file away, and the mode
    // comes after the owner, since a change of owner clears set-id bits.
    if (exists && fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) return false;
    if (fchmod(fd, exists ? old.st_mode & 07777 : new_file_mode()) != 0 || fsync(fd) != 0) return false;
    if (before_rename) before_rename();
    if (rename(file.c_str(), target.c_str()) != 0) return false;
    sync_directory(directory_of(target));
    return true;
}

FileReplacement::~FileReplacement() { abandon(); }

bool FileReplacement::begin(const std::string& path, NonRegular non_regular, const TemporaryNotice& notice) {
    abandon();
    target_ = final_target(path);
    struct stat st;
    bool exists = stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        if (non_regular == NonRegular::refuse) {
            errno = file_error::not_regular_file;
            return false;
        }
        in_place_ = true;
        return file_.open(target_, DosFile::Mode::write, DosFile::no_wait);
    }
    keep_mode_ = exists;
    mode_ = exists ? st.st_mode & 07777 : new_file_mode();
    uid_ = exists ? st.st_uid : 0;
    gid_ = exists ? st.st_gid : 0;
    return make_temporary(notice);
}

// The temporary file is created by the open that writes it, readable by its
// owner alone until it is sealed with the old file's mode.
bool FileReplacement::make_temporary(const TemporaryNotice& notice) {
    const std::string prefix = directory_of(target_) + "/." + name_of(target_) + ".";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = prefix + random_suffix();
        if (notice) notice(name);
        if (file_.open(name, DosFile::Mode::write, DosFile::fresh | DosFile::no_follow | DosFile::owner_only)) {
            temporary_ = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool FileReplacement::seal() {
    if (sealed_) return true;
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
    if (!ok) {
        int saved = errno;
        abandon();
        errno = saved;
        return false;
    }
    sealed_ = true;
    return true;
}

bool FileReplacement::commit() {
    if (in_place_) {
        in_place_ = false;
        return file_.close();
    }
    if (!seal()) return false;
    bool ok = file_.close();
    ok = ok && rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        int saved = errno;
        abandon();
        errno = saved;
        return false;
    }
    temporary_.clear();
    sealed_ = false;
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
    sealed_ = false;
}
