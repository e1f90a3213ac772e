#include "dosfs/trusted_path.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <utility>

#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"

namespace {

constexpr int kMaxLinks = 40;   // as the kernel: more is a loop

void add_components(std::deque<std::string>& parts, const std::string& path) {
    std::deque<std::string> more;
    size_t from = 0;
    while (from <= path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        more.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    parts.insert(parts.begin(), more.begin(), more.end());
}

// Moves `fd` into `into`, closing what it held.
void take_fd(int& into, int fd) {
    if (into >= 0) ::close(into);
    into = fd;
}

bool in_process_table(int dir) {
    struct statfs fs;
    return fstatfs(dir, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

bool LinkTrust::trusts(uid_t owner) const { return owner == geteuid() || owner == 0 || owner == board_owner; }

LinkTrust trust_with_owner_of(const std::string& dir) {
    struct stat st;
    return {stat(dir.empty() ? "." : dir.c_str(), &st) == 0 ? st.st_uid : geteuid()};
}

TrustedTarget::~TrustedTarget() { close(); }

TrustedTarget::TrustedTarget(TrustedTarget&& other) noexcept { *this = std::move(other); }

TrustedTarget& TrustedTarget::operator=(TrustedTarget&& other) noexcept {
    if (this != &other) {
        close();
        dir_fd_ = std::exchange(other.dir_fd_, -1);
        error_ = other.error_;
        name_ = std::move(other.name_);
        where_ = std::move(other.where_);
        refused_link_ = std::move(other.refused_link_);
        refused_owner_ = other.refused_owner_;
    }
    return *this;
}

FileIdentity TrustedTarget::identity() const {
    struct stat st;
    if (dir_fd_ < 0 || fstatat(dir_fd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return identity_of(st);
}

FileIdentity TrustedTarget::directory_identity() const { return identity_of(dir_fd_); }

TrustedTarget TrustedTarget::duplicate() const {
    TrustedTarget copy;
    copy.dir_fd_ = dir_fd_ < 0 ? -1 : fcntl(dir_fd_, F_DUPFD_CLOEXEC, 0);
    copy.error_ = dir_fd_ >= 0 && copy.dir_fd_ < 0 ? errno : error_;
    copy.name_ = name_;
    copy.where_ = where_;
    copy.refused_link_ = refused_link_;
    copy.refused_owner_ = refused_owner_;
    return copy;
}

void TrustedTarget::close() {
    if (dir_fd_ >= 0) ::close(dir_fd_);
    dir_fd_ = -1;
}

bool resolve_trusted(const std::string& path, const LinkTrust& trust, TrustedTarget& out) {
    out = TrustedTarget{};
    const std::string start = resolve_dos_path(path);
    if (start.empty()) {
        errno = ENOENT;
        return false;
    }
    std::deque<std::string> parts;
    add_components(parts, start);
    int dir = open(start[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::string where = start[0] == '/' ? "/" : "";
    int links = 0;
    const auto fail = [&](int error) {
        if (dir >= 0) ::close(dir);
        out.error_ = error;
        errno = error;
        return false;
    };
    if (dir < 0) return fail(errno);
    if (in_process_table(dir)) return fail(file_error::process_file);
    std::string name = ".";
    while (!parts.empty()) {
        std::string part = parts.front();
        parts.pop_front();
        const bool last = parts.empty();
        if (part.empty() || part == ".") continue;
        struct stat st;
        if (part != ".." && fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (last && errno == ENOENT) {
                name = part;
                break;
            }
            return fail(errno);
        }
        if (part != ".." && S_ISLNK(st.st_mode)) {
            if (!trust.trusts(st.st_uid)) {
                out.refused_link_ = where + part;
                out.refused_owner_ = st.st_uid;
                return fail(file_error::untrusted_link);
            }
            if (++links > kMaxLinks) return fail(ELOOP);
            char text[PATH_MAX];
            ssize_t n = readlinkat(dir, part.c_str(), text, sizeof text - 1);
            if (n <= 0) return fail(n == 0 ? ENOENT : errno);
            std::string to(text, static_cast<size_t>(n));
            // What the link names takes the link's place in the path.
            add_components(parts, to);
            if (to[0] == '/') {
                int root = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0) return fail(errno);
                take_fd(dir, root);
                where = "/";
            }
            continue;
        }
        if (last && part != "..") {
            name = part;
            break;
        }
        int next = openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return fail(errno);
        take_fd(dir, next);
        if (in_process_table(dir)) return fail(file_error::process_file);
        where += part + "/";
        name = ".";
    }
    // A descriptor that can be synced, where the directory may be read.
    int readable = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable >= 0) take_fd(dir, readable);
    out.dir_fd_ = dir;
    out.error_ = 0;
    out.name_ = name;
    out.where_ = where;
    return true;
}

std::string refused_link_text(const TrustedTarget& target) {
    return full_path(target.refused_link()) + " is a symbolic link of uid " + std::to_string(target.refused_owner());
}
