#include "dosfs/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "dosfs/new_file_access.h"

namespace {

// Mode, owner and group as the header says, from the lock file's directory.
void set_access(int fd, const struct stat& file, const std::string& path) {
    struct stat dir;
    if (stat(directory_of(path).c_str(), &dir) != 0) return;
    const mode_t mode = group_shares_directory(dir) ? 0660 : 0600;
    if (geteuid() == 0) {
        if ((file.st_uid != dir.st_uid || file.st_gid != dir.st_gid) && fchown(fd, dir.st_uid, dir.st_gid) != 0)
            return;
    } else if (file.st_uid != geteuid()) {
        return;
    } else if (mode == 0660 && file.st_gid != dir.st_gid && fchown(fd, static_cast<uid_t>(-1), dir.st_gid) != 0) {
        // Not a member of the directory's group: the file stays the owner's alone.
        if ((file.st_mode & 07777) != 0600) fchmod(fd, 0600);
        return;
    }
    if ((file.st_mode & 07777) != mode) fchmod(fd, mode);
}

}  // namespace

LockFile::~LockFile() { close(); }

LockFile::LockFile(LockFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), found_(other.found_) {}

LockFile& LockFile::operator=(LockFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        found_ = other.found_;
    }
    return *this;
}

bool LockFile::open(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        struct stat st;
        if (errno == ELOOP && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) errno = file_error::symbolic_link;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = file_error::not_regular_file;
        return false;
    }
    found_ = st;
    set_access(fd, st, path);
    fd_ = fd;
    path_ = path;
    return true;
}

bool LockFile::try_lock() {
    for (;;) {
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

std::string LockFile::read() const {
    std::string text;
    char buffer[4096];
    for (off_t at = 0; text.size() < kMaxRecord;) {
        ssize_t n = pread(fd_, buffer, std::min(sizeof buffer, kMaxRecord - text.size()), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
    return text;
}

bool LockFile::write(const std::string& text, bool durable) {
    // One write from the start, then the length: a kill between the two
    // leaves the new record followed by the old one's tail, which the
    // record's own end line tells apart.
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    if (ftruncate(fd_, static_cast<off_t>(text.size())) != 0) return false;
    return !durable || fdatasync(fd_) == 0;
}

void LockFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
