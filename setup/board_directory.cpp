#include "setup/board_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <set>

#include "dosfs/board_files.h"
#include "dosfs/file_error.h"
#include "dosfs/temporary_name.h"
#include "dosfs/trusted_path.h"

const std::vector<std::string> kLinkedFiles = {"varnok", "varnok-view", "varnok-post", board_file::help};

namespace {

// Directories shared with the owner's group (the web server's account, a
// companion program's), new files in them getting that group; files the
// group may change.
constexpr mode_t kDirectoryMode = 02775;
constexpr mode_t kFileMode = 0664;
const char* const kSubdirectories[] = {"DISP", "HTTP"};

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

std::string reason() { return std::strerror(errno); }

// The names in the directory (without "." and "..").
bool list_names(int dir_fd, std::set<std::string>& names) {
    int copy = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return false;
    DIR* dir = fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
    return true;
}

// A name of another case that the program would take for `name`, as it
// finds DOS names: "" when there is none.
std::string other_case(const std::set<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (n != name && strcasecmp(n.c_str(), name.c_str()) == 0) return n;
    return "";
}

bool owned_and_moded(int fd, const BoardOwner& owner, mode_t mode) {
    return fchown(fd, owner.uid, owner.gid) == 0 && fchmod(fd, mode) == 0;
}

// A subdirectory made, or taken as it is when it is a real directory.
bool make_subdirectory(int dir_fd, const std::string& name, const BoardOwner& owner, int& out_fd, std::string& error) {
    if (mkdirat(dir_fd, name.c_str(), 0700) != 0 && errno != EEXIST) {
        error = name + "/ cannot be made: " + reason();
        return false;
    }
    out_fd = openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (out_fd < 0) {
        error = name + (errno == ELOOP || errno == ENOTDIR ? " is no directory (a symbolic link or a file)"
                                                            : "/ cannot be opened: " + reason());
        return false;
    }
    if (!owned_and_moded(out_fd, owner, kDirectoryMode)) {
        error = name + "/ cannot be given to " + owner.name + ": " + reason();
        return false;
    }
    return true;
}

// A new file of `text`, made under a temporary name and linked into place
// only when whole, so that an existing file of the name (or a link put
// there meanwhile) is never written through nor replaced. False with
// `exists` set when the name is taken.
bool make_file(int dir_fd, const std::string& name, std::string_view text, const BoardOwner& owner, bool& exists,
               std::string& error) {
    exists = false;
    const std::string temporary = temporary_name_for(name);
    Descriptor file(openat(dir_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.ok()) {
        error = name + " cannot be made: " + reason();
        return false;
    }
    const auto fail = [&](const std::string& what) {
        error = name + what + reason();
        unlinkat(dir_fd, temporary.c_str(), 0);
        return false;
    };
    for (size_t at = 0; at < text.size();) {
        ssize_t n = write(file.get(), text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(" cannot be written: ");
        at += static_cast<size_t>(n);
    }
    if (!owned_and_moded(file.get(), owner, kFileMode) || fsync(file.get()) != 0)
        return fail(" cannot be given to " + owner.name + ": ");
    if (linkat(dir_fd, temporary.c_str(), dir_fd, name.c_str(), 0) != 0) {
        exists = errno == EEXIST;
        return fail(" cannot be made: ");
    }
    unlinkat(dir_fd, temporary.c_str(), 0);
    return true;
}

// The link `name` -> `target`, made under a temporary name and renamed
// over the old link, so that the name never goes missing.
bool make_link(int dir_fd, const std::string& name, const std::string& target, const BoardOwner& owner,
               std::string& error) {
    std::string temporary = temporary_name_for(name);
    if (symlinkat(target.c_str(), dir_fd, temporary.c_str()) != 0) {
        error = "the link " + name + " cannot be made: " + reason();
        return false;
    }
    if (fchownat(dir_fd, temporary.c_str(), owner.uid, owner.gid, AT_SYMLINK_NOFOLLOW) != 0 ||
        renameat(dir_fd, temporary.c_str(), dir_fd, name.c_str()) != 0) {
        error = "the link " + name + " cannot be made: " + reason();
        unlinkat(dir_fd, temporary.c_str(), 0);
        return false;
    }
    return true;
}

// What stands in the way of making the board: "" when nothing does.
std::string obstacle(int dir_fd, const std::set<std::string>& names, const BoardPlan& plan) {
    std::vector<std::string> made(kLinkedFiles);
    if (!plan.links_only) {
        made.insert(made.end(), std::begin(kSubdirectories), std::end(kSubdirectories));
        for (const BoardFile& f : plan.files)
            if (f.name.find('/') == std::string::npos) made.push_back(f.name);
    }
    for (const std::string& name : made) {
        std::string other = other_case(names, name);
        if (!other.empty())
            return other + " stands where the board's " + name + " goes (the program takes either name for the other): rename it first";
    }
    for (const std::string& name : kLinkedFiles) {
        struct stat st;
        if (fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode))
            return name + " is there and is no symbolic link; it is left as it is (remove it to link the board's program)";
    }
    return "";
}

// The links to the programs and the help file, made again.
bool make_links(int board_fd, const BoardPlan& plan, BoardResult& result) {
    for (const std::string& name : kLinkedFiles)
        if (!make_link(board_fd, name, plan.program_directory + name, plan.owner, result.error)) {
            result.error = result.real_directory + "/: " + result.error;
            return false;
        }
    return true;
}

}  // namespace

BoardResult make_board(const BoardPlan& plan) {
    BoardResult result;
    TrustedTarget where;
    if (!resolve_trusted(plan.directory, LinkTrust{plan.owner.uid}, where)) {
        result.error = errno == file_error::untrusted_link
                           ? "the way to " + plan.directory + " goes through a link of another account: " +
                                 refused_link_text(where)
                           : plan.directory + " cannot be reached: " + reason();
        return result;
    }
    const bool made_here = !plan.links_only && mkdirat(where.dir_fd(), where.name().c_str(), 0700) == 0;
    Descriptor board(openat(where.dir_fd(), where.name().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!board.ok()) {
        result.error = plan.directory + (errno == ENOTDIR ? " is no directory" : " cannot be opened: " + reason());
        return result;
    }
    char real[PATH_MAX];
    std::string self = "/proc/self/fd/" + std::to_string(board.get());
    ssize_t n = readlink(self.c_str(), real, sizeof real - 1);
    result.real_directory = n > 0 ? std::string(real, static_cast<size_t>(n)) : plan.directory;

    struct stat st;
    if (fstat(board.get(), &st) != 0) {
        result.error = plan.directory + " cannot be looked at: " + reason();
        return result;
    }
    // Another account's directory is that account's to make a board of.
    if (!made_here && st.st_uid != 0 && st.st_uid != plan.owner.uid) {
        result.error = result.real_directory + " belongs to uid " + std::to_string(st.st_uid) +
                       ", not to " + plan.owner.name + ": give --owner that account, or choose another directory";
        return result;
    }
    std::set<std::string> names;
    if (!list_names(board.get(), names)) {
        result.error = result.real_directory + " cannot be read: " + reason();
        return result;
    }
    const std::string config = names.count(board_file::config) ? board_file::config : other_case(names, board_file::config);
    if (!config.empty() && !plan.links_only) {
        result.error = result.real_directory + " holds a board already (" + config +
                       "); it is left as it is (--update-links makes its links again)";
        return result;
    }
    if (config.empty() && plan.links_only) {
        result.error = result.real_directory + " holds no board (no " + std::string(board_file::config) +
                       "): leave out --update-links to make one";
        return result;
    }
    if (std::string why = obstacle(board.get(), names, plan); !why.empty()) {
        result.error = result.real_directory + ": " + why;
        return result;
    }

    if (plan.links_only) {
        if (!make_links(board.get(), plan, result)) return result;
    } else {
        if (!owned_and_moded(board.get(), plan.owner, kDirectoryMode)) {
            result.error = result.real_directory + " cannot be given to " + plan.owner.name + ": " + reason();
            return result;
        }
        int sub[2] = {-1, -1};
        for (int i = 0; i < 2; ++i)
            if (!make_subdirectory(board.get(), kSubdirectories[i], plan.owner, sub[i], result.error)) {
                for (int fd : sub)
                    if (fd >= 0) ::close(fd);
                return result;
            }
        Descriptor disp(sub[0]), http(sub[1]);
        if (!make_links(board.get(), plan, result)) return result;
        for (const BoardFile& f : plan.files) {
            const bool in_http = f.name.rfind("HTTP/", 0) == 0;
            const std::string name = in_http ? f.name.substr(5) : f.name;
            bool exists = false;
            if (make_file(in_http ? http.get() : board.get(), name, f.text, plan.owner, exists, result.error)) continue;
            if (!(exists && f.kept_when_there)) {
                result.error = result.real_directory + "/" + result.error;
                return result;
            }
            result.kept.push_back(f.name);
        }
    }
    fsync(board.get());
    result.ok = true;
    return result;
}
