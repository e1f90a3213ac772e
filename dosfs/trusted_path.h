// Following a path only through symbolic links that may be trusted. On a
// board shared with other accounts (the web server's writes HTTP/, a
// companion program's writes DISP/), a link that another account planted
// could send a run, root's included, to write or read a file it never meant
// to touch. A link is followed only when it belongs to the running user,
// to root or to the board's owner; any other account's link, at any step
// of the path, ends the resolution. The file's directory is then held open,
// so that everything done beside the file (a temporary file made, renamed,
// removed) happens in that very directory whatever is renamed meanwhile.
// A path that leads into the process table (/proc: /proc/self/fd/3,
// /dev/fd/3, /proc/<pid>/fd/3, /dev/stdout) is refused however it is
// spelled: its names stand for whatever a process has open, the run's own
// lock files among them, and are never a file of the board.
#pragma once

#include <sys/types.h>

#include <cerrno>

#include <string>

#include "dosfs/file_identity.h"

// The accounts whose symbolic links are followed.
struct LinkTrust {
    uid_t board_owner;
    // The running user, root, or the board's owner.
    bool trusts(uid_t owner) const;
};

// Trust with the owner of the directory `dir` as the board's owner (the
// running user when the directory cannot be looked at).
LinkTrust trust_with_owner_of(const std::string& dir);

// Where a path leads: its directory, held open, and the file's name in it.
// Resolved once, it is the file for every later step of a run (read,
// replaced, recorded, cleaned up beside), whatever is renamed meanwhile.
class TrustedTarget {
public:
    TrustedTarget() = default;
    ~TrustedTarget();
    TrustedTarget(TrustedTarget&& other) noexcept;
    TrustedTarget& operator=(TrustedTarget&& other) noexcept;
    TrustedTarget(const TrustedTarget&) = delete;
    TrustedTarget& operator=(const TrustedTarget&) = delete;

    // Whether the path could be resolved; if not, error() says why.
    bool resolved() const { return dir_fd_ >= 0; }
    int error() const { return error_; }
    int dir_fd() const { return dir_fd_; }
    const std::string& name() const { return name_; }
    // The file there now, links not followed: unknown when there is none.
    FileIdentity identity() const;
    // The directory held open.
    FileIdentity directory_identity() const;
    // Another value for the same directory (its own descriptor) and name.
    TrustedTarget duplicate() const;
    // The file as a path, for messages (links resolved as they were).
    std::string path() const { return where_ + name_; }
    // After a refusal: the link that was not followed, and its owner.
    const std::string& refused_link() const { return refused_link_; }
    uid_t refused_owner() const { return refused_owner_; }
    void close();

private:
    friend bool resolve_trusted(const std::string&, const LinkTrust&, TrustedTarget&);
    int dir_fd_ = -1;
    int error_ = ENOENT;
    std::string name_;
    std::string where_;        // the directory as a path, with its trailing "/" ("" for the current one)
    std::string refused_link_;
    uid_t refused_owner_ = 0;
};

// Resolves `path` (found as resolve_dos_path finds it). False, with errno
// set, when it cannot: file_error::untrusted_link when a link of another
// account is in the way (`out` then names it), file_error::process_file
// for a path into /proc, ELOOP, or the system's
// reason about a directory on the way (kept in out.error() too). A final
// name that does not exist is fine: the file may be created there.
bool resolve_trusted(const std::string& path, const LinkTrust& trust, TrustedTarget& out);

// "<link> is a symbolic link of uid N": for the message of a refusal.
std::string refused_link_text(const TrustedTarget& target);
