#include "exports/export_target.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxLinks = 40;   // as the kernel: more is a loop

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string reason(int error) { return std::strerror(error); }

// The descriptor number that `path` names when it is one of this process's
// open descriptors (/dev/fd/N, /proc/self/fd/N, and /dev/stdout once its
// link is followed); -1 otherwise.
int descriptor_named(const std::string& path) {
    char dir[PATH_MAX];
    if (!realpath(directory_of(path).c_str(), dir)) return -1;
    std::string own = "/proc/" + std::to_string(getpid()) + "/fd";
    std::string d = dir;
    bool of_this_process = d == own || (d.rfind("/proc/" + std::to_string(getpid()) + "/task/", 0) == 0 &&
                                        d.size() > 3 && d.substr(d.size() - 3) == "/fd");
    if (!of_this_process) return -1;
    std::string name = base_of(path);
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(name.c_str());
}

bool same_file(const struct stat& st, const FileIdentity& input) {
    return input.known() && st.st_dev == input.device && st.st_ino == input.inode;
}

bool is_null_device(const struct stat& st) {
    return S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 3;
}

mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string random_suffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(getpid() >> i ^ rand());
    std::string out;
    for (unsigned char b : bytes) out += kLetters[b % (sizeof kLetters - 1)];
    return out;
}

}  // namespace

ExportTarget::~ExportTarget() { abandon(); }

bool ExportTarget::open(const std::string& out, const FileIdentity& input, std::string& error) {
    auto through = [&](int fd, const std::string& what) {
        struct stat st;
        int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fstat(fd, &st) != 0) {
            error = "cannot write " + what + ": " + reason(errno);
            return false;
        }
        if ((flags & O_ACCMODE) == O_RDONLY) {
            error = "cannot write " + what + ": not open for writing";
            return false;
        }
        if (same_file(st, input)) {
            error = "will not write " + what + ": it is the display file itself";
            return false;
        }
        fd_ = fd;
        return true;
    };
    if (out == "-") return through(STDOUT_FILENO, "standard output");

    std::string path = out;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        int n = descriptor_named(path);
        if (n >= 0) return through(n, out);
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return open_replacement(path, error);
            error = "cannot write " + out + ": " + reason(errno);
            return false;
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat dir;
            bool trusted = st.st_uid == geteuid() || st.st_uid == 0 ||
                           (stat(directory_of(path).c_str(), &dir) == 0 && st.st_uid == dir.st_uid);
            if (!trusted) {
                error = "will not write " + out + ": " + path + " is a symbolic link of another account (uid " +
                        std::to_string(st.st_uid) + "), not followed";
                return false;
            }
            char link[PATH_MAX];
            ssize_t size = readlink(path.c_str(), link, sizeof link - 1);
            if (size < 0) {
                error = "cannot write " + out + ": " + reason(errno);
                return false;
            }
            std::string to(link, static_cast<size_t>(size));
            path = to[0] == '/' ? to : directory_of(path) + "/" + to;
            continue;
        }
        if (same_file(st, input)) {
            error = "will not write " + out + ": it is the display file itself";
            return false;
        }
        if (S_ISREG(st.st_mode)) return open_replacement(path, error);
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
            // A FIFO without a reader is refused at once rather than waited on.
            int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                error = "cannot write " + out + ": " + (errno == ENXIO ? std::string("a FIFO with no reader") : reason(errno));
                return false;
            }
            struct stat opened;
            if (fstat(fd, &opened) != 0 || !(S_ISFIFO(opened.st_mode) || isatty(fd) || is_null_device(opened))) {
                ::close(fd);
                error = "will not write " + out + ": a device that is neither a terminal nor /dev/null";
                return false;
            }
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            fd_ = fd;
            own_fd_ = true;
            return true;
        }
        error = "will not write " + out + ": " +
                (S_ISDIR(st.st_mode) ? "a directory" : S_ISBLK(st.st_mode) ? "a block device" : "not a regular file");
        return false;
    }
    error = "cannot write " + out + ": " + reason(ELOOP);
    return false;
}

bool ExportTarget::open_replacement(const std::string& path, std::string& error) {
    struct stat st;
    existed_ = lstat(path.c_str(), &st) == 0;
    if (existed_) old_ = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    target_ = path;
    std::string dir = directory_of(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = dir + "/." + base_of(path) + "." + random_suffix() + ".tmp";
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            fd_ = fd;
            own_fd_ = true;
            temporary_ = name;
            return true;
        }
        if (errno != EEXIST) {
            error = "cannot write " + path + ": " + reason(errno);
            return false;
        }
    }
    error = "cannot write " + path + ": no free temporary name";
    return false;
}

bool ExportTarget::commit(std::string& error) {
    if (temporary_.empty()) {
        bool ok = true;
        if (own_fd_) ok = ::close(fd_) == 0;
        fd_ = -1;
        if (!ok) error = "cannot write: " + reason(errno);
        return ok;
    }
    // The old file's owner and mode carry over; a new one gets the umask's.
    struct stat old;
    bool still = existed_ && lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
                 old_ == FileIdentity{static_cast<unsigned long long>(old.st_dev),
                                      static_cast<unsigned long long>(old.st_ino)};
    if (still && fchown(fd_, old.st_uid, old.st_gid) != 0 && errno != EPERM) still = false;
    bool ok = fchmod(fd_, still ? old.st_mode & 07777 : new_file_mode()) == 0 && fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && rename(temporary_.c_str(), target_.c_str()) != 0) ok = false;
    if (!ok) {
        error = "cannot write " + target_ + ": " + reason(errno);
        unlink(temporary_.c_str());
    }
    temporary_.clear();
    return ok;
}

void ExportTarget::abandon() {
    if (own_fd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}
