#include "exports/export_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "dosfs/trusted_path.h"

namespace {

constexpr int kMaxLinks = 40;   // as the kernel: more is a loop

std::string reason(int error) { return std::strerror(error); }

// The descriptor number that `path` names when it is one of this process's
// open descriptors (/dev/fd/N, /proc/self/fd/N); -1 otherwise.
int descriptor_named(const std::string& path) {
    char dir[PATH_MAX];
    if (!realpath(directory_of(path).c_str(), dir)) return -1;
    std::string own = "/proc/" + std::to_string(getpid()) + "/fd";
    std::string d = dir;
    bool of_this_process = d == own || (d.rfind("/proc/" + std::to_string(getpid()) + "/task/", 0) == 0 &&
                                        d.size() > 3 && d.substr(d.size() - 3) == "/fd");
    if (!of_this_process) return -1;
    std::string name = name_of(path);
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(name.c_str());
}

// The descriptor that `path` stands for, following the trusted links on its
// way as far as they lead to one (/dev/stdout is a link to /proc/self/fd/1):
// a descriptor is written through, never resolved to the file it has open.
// -1 when the path leads to none; the file it leads to is then resolved
// by the trusted resolution, which refuses the links it does not trust.
int descriptor_behind(std::string path, const LinkTrust& trust) {
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        if (int n = descriptor_named(path); n >= 0) return n;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || !trust.trusts(st.st_uid)) return -1;
        char link[PATH_MAX];
        ssize_t size = readlink(path.c_str(), link, sizeof link - 1);
        if (size <= 0) return -1;
        std::string to(link, static_cast<size_t>(size));
        path = to[0] == '/' ? to : directory_of(path) + "/" + to;
    }
    return -1;
}

bool same_file(const struct stat& st, const FileIdentity& input) {
    return input.known() && st.st_dev == input.device && st.st_ino == input.inode;
}

bool is_null_device(const struct stat& st) {
    return S_ISCHR(st.st_mode) && major(st.st_rdev) == 1 && minor(st.st_rdev) == 3;
}

}  // namespace

ExportTarget::~ExportTarget() { abandon(); }

bool ExportTarget::write_through(int fd, const std::string& what, const FileIdentity& input, std::string& error) {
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
}

bool ExportTarget::open(const std::string& out, const FileIdentity& input, std::string& error) {
    out_ = out;
    if (out == "-") return write_through(STDOUT_FILENO, "standard output", input, error);
    const LinkTrust trust = trust_with_owner_of(directory_of(out));
    if (int n = descriptor_behind(out, trust); n >= 0) return write_through(n, out, input, error);

    TrustedTarget target;
    if (!resolve_trusted(out, trust, target)) {
        if (errno == file_error::untrusted_link)
            error = "will not write " + out + ": " + target.refused_link() + " is a symbolic link of another account (uid " +
                    std::to_string(target.refused_owner()) + "), not followed";
        else
            error = "cannot write " + out + ": " + reason(errno);
        return false;
    }
    struct stat st;
    if (fstatat(target.dir_fd(), target.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            error = "cannot write " + out + ": " + reason(errno);
            return false;
        }
    } else if (same_file(st, input)) {
        error = "will not write " + out + ": it is the display file itself";
        return false;
    } else if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
        return open_device(target, out, error);
    } else if (!S_ISREG(st.st_mode)) {
        error = "will not write " + out + ": " +
                (S_ISDIR(st.st_mode) ? "a directory" : S_ISBLK(st.st_mode) ? "a block device" : "not a regular file");
        return false;
    }
    if (!replacement_.begin(out, FileReplacement::NonRegular::refuse, {}, trust)) {
        error = "cannot write " + out + ": " + file_error_text(errno, out);
        return false;
    }
    fd_ = replacement_.file().fd();
    replacing_ = true;
    return true;
}

// A FIFO without a reader is refused at once rather than waited on; of the
// character devices, a terminal and /dev/null are written.
bool ExportTarget::open_device(const TrustedTarget& target, const std::string& out, std::string& error) {
    int fd = openat(target.dir_fd(), target.name().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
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

bool ExportTarget::commit(std::string& error) {
    bool ok = true;
    if (replacing_) {
        ok = replacement_.commit();
        replacing_ = false;
    } else if (own_fd_) {
        ok = ::close(fd_) == 0;
        own_fd_ = false;
    }
    fd_ = -1;
    if (!ok) error = "cannot write " + out_ + ": " + reason(errno);
    return ok;
}

void ExportTarget::abandon() {
    if (replacing_) replacement_.abandon();
    if (own_fd_ && fd_ >= 0) ::close(fd_);
    replacing_ = own_fd_ = false;
    fd_ = -1;
}
