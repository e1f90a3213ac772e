#include "dosfs/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "dosfs/kept_attributes.h"
#include "dosfs/new_file_access.h"
#include "dosfs/temporary_name.h"

namespace {

constexpr int kNameAttempts = 100;   // names taken already before one is free

// A rename is atomic at once but durable only once its directory is synced;
// a directory that cannot be synced leaves it to the kernel's write-back.
void sync_directory(int dir_fd) { fsync(dir_fd); }

LinkTrust default_trust(const std::string& path) {
    return trust_with_owner_of(directory_of(resolve_dos_path(path)));
}

// The status of `name` in `dir_fd`, not following a link: false with errno
// ENOENT when there is none.
bool status_of(int dir_fd, const std::string& name, struct stat& st) {
    return fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace

bool rename_into_place(int fd, const std::string& file, const TrustedTarget& target,
                       const std::function<void()>& before_rename) {
    if (!target.resolved()) {
        errno = target.error();
        return false;
    }
    struct stat own, named, old, dir;
    const bool exists = status_of(target.dir_fd(), target.name(), old);
    if (!exists && errno != ENOENT) return false;
    if (fstat(fd, &own) != 0 || lstat(file.c_str(), &named) != 0 || fstat(target.dir_fd(), &dir) != 0) return false;
    // A file of two names would leave the newsletter shared with the other;
    // a target of two names is split with a warning by the other way.
    const bool fits = (!exists || (S_ISREG(old.st_mode) && old.st_nlink == 1)) && S_ISREG(own.st_mode) &&
                      own.st_nlink == 1 && named.st_dev == own.st_dev && named.st_ino == own.st_ino &&
                      dir.st_dev == own.st_dev;
    if (!fits) {
        errno = EXDEV;
        return false;
    }
    if (exists && !keep_attributes(target.dir_fd(), target.name(), old, fd)) return false;
    if (!exists && !give_new_file_access(fd, target.dir_fd())) return false;
    if (fsync(fd) != 0) return false;
    if (before_rename) before_rename();
    if (renameat(AT_FDCWD, file.c_str(), target.dir_fd(), target.name().c_str()) != 0) return false;
    sync_directory(target.dir_fd());
    return true;
}

FileReplacement::~FileReplacement() { abandon(); }

bool FileReplacement::begin(const std::string& path, NonRegular non_regular, const TemporaryNotice& notice,
                            std::optional<LinkTrust> trust) {
    abandon();
    if (!resolve_trusted(path, trust ? *trust : default_trust(path), target_)) return false;
    return begin_resolved(non_regular, notice);
}

bool FileReplacement::begin(const TrustedTarget& target, NonRegular non_regular, const TemporaryNotice& notice) {
    abandon();
    target_ = target.duplicate();
    if (!target_.resolved()) {
        errno = target_.error();
        return false;
    }
    return begin_resolved(non_regular, notice);
}

bool FileReplacement::begin_resolved(NonRegular non_regular, const TemporaryNotice& notice) {
    old_exists_ = status_of(target_.dir_fd(), target_.name(), old_);
    if (!old_exists_ && errno != ENOENT) return false;
    if (old_exists_ && S_ISLNK(old_.st_mode)) {
        // A link put there since the path was resolved.
        errno = file_error::symbolic_link;
        return false;
    }
    if (old_exists_ && !S_ISREG(old_.st_mode)) {
        if (non_regular == NonRegular::refuse) {
            errno = file_error::not_regular_file;
            return false;
        }
        in_place_ = true;
        old_exists_ = false;
        return file_.open_at(target_.dir_fd(), target_.name(), DosFile::Mode::write, DosFile::no_wait);
    }
    return make_temporary(notice);
}

// The temporary file is created by the open that writes it, readable by its
// owner alone until it is sealed with what the old file had.
bool FileReplacement::make_temporary(const TemporaryNotice& notice) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = temporary_name_for(target_.name());
        std::string shown = full_path(target_.path());
        shown = shown.substr(0, shown.size() - target_.name().size()) + name;
        if (notice) notice(shown);
        if (file_.open_at(target_.dir_fd(), name, DosFile::Mode::write,
                          DosFile::fresh | DosFile::no_follow | DosFile::owner_only)) {
            temporary_ = shown;
            temporary_name_ = name;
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
    bool ok = old_exists_ ? keep_attributes(target_.dir_fd(), target_.name(), old_, fd)
                          : give_new_file_access(fd, target_.dir_fd());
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
    ok = ok && renameat(target_.dir_fd(), temporary_name_.c_str(), target_.dir_fd(), target_.name().c_str()) == 0;
    if (!ok) {
        int saved = errno;
        abandon();
        errno = saved;
        return false;
    }
    temporary_.clear();
    temporary_name_.clear();
    sealed_ = false;
    sync_directory(target_.dir_fd());
    return true;
}

void FileReplacement::abandon() {
    file_.close();
    if (!temporary_name_.empty() && target_.dir_fd() >= 0) unlinkat(target_.dir_fd(), temporary_name_.c_str(), 0);
    temporary_.clear();
    temporary_name_.clear();
    in_place_ = false;
    sealed_ = false;
}
