// Replaces a file whole, so that it is at every moment either the complete
// old file or the complete new one: a crash, a kill or a full disk while the
// new content is written leaves the old file as it was.
//
// The new content goes to a temporary file made fresh in the target's own
// directory (a rename across file systems would fail) and written through
// the descriptor that created it; it is flushed and synced, gets what the
// old file had (owner and group as far as the run may set them, mode,
// access control lists, extended attributes: kept_attributes.h; where there
// was none, what new_file_access.h gives a new file), and is
// renamed over the target; then the directory is synced so that the rename
// itself survives a power cut. A symbolic link keeps pointing where it did
// and its target is the file replaced, but only a link of a trusted account
// is followed (trusted_path.h); the directory found is held open, so the
// temporary file is made and renamed in that very directory. A target that
// exists but is no regular file (a device, a pipe) cannot be renamed over:
// it is refused, or written in place.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "dosfs/dos_file.h"
#include "dosfs/trusted_path.h"

class FileReplacement {
public:
    enum class NonRegular { refuse, write_in_place };
    // Told the name of a temporary file before it is created, so that a run
    // killed later can have it removed.
    using TemporaryNotice = std::function<void(const std::string&)>;

    FileReplacement() = default;
    ~FileReplacement();   // removes the temporary file unless committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Opens the file that will take the place of `path` (DOS text mode).
    // Links are followed as `trust` allows; without it, as the owner of the
    // directory that `path` names allows. False, with errno set, when it
    // cannot be made: file_error's not_regular_file for a target refused,
    // untrusted_link for a link not followed (resolved() names it).
    bool begin(const std::string& path, NonRegular non_regular, const TemporaryNotice& notice = {},
               std::optional<LinkTrust> trust = {});
    // The same for a file whose path is resolved already (a failed
    // resolution gives its own error).
    bool begin(const TrustedTarget& target, NonRegular non_regular, const TemporaryNotice& notice = {});

    // Where the new content is written.
    DosFile& file() { return file_; }
    // The temporary file, "" when writing in place.
    const std::string& temporary() const { return temporary_; }
    // Where the path led: the file's directory and name, or the link refused.
    const TrustedTarget& resolved() const { return target_; }
    // How many names the old file had (0: there was none). A file of more
    // names is replaced under this one only: the others keep the old text.
    nlink_t old_link_count() const { return old_exists_ ? old_.st_nlink : 0; }

    // Makes the new content final but for its name: what the old file had
    // carried over, flushed and synced. False, with errno set, when that
    // fails.
    bool seal();

    // Seals the new content if that is not done yet and puts it in place.
    // False, with errno set, when anything fails; the target is then
    // unchanged and the temporary file gone.
    bool commit();

    // Drops the new content; the target stays as it was.
    void abandon();

private:
    bool begin_resolved(NonRegular non_regular, const TemporaryNotice& notice);
    bool make_temporary(const TemporaryNotice& notice);

    DosFile file_;
    TrustedTarget target_;
    std::string temporary_;        // shown path; empty when writing in place
    std::string temporary_name_;   // its name in the target's directory
    bool in_place_ = false;
    bool sealed_ = false;
    bool old_exists_ = false;      // what the old file had carries over
    struct stat old_ {};
};

// The one-pass way, where the new content is a complete file already (the
// run's work file): the file open on `fd` under the name `file` takes the
// place of the file `target` resolves to, by a rename. That is done only
// where it can be: `file` is a regular file of one name, still the file
// open on `fd`, on the file system of the target's directory, and the
// target is a regular file of one name, or missing. The file first gets
// what the old one had and is synced;
// `before_rename` runs just before the rename, and the directory is synced
// after it. False, with errno set and the target as it was, where it
// cannot: the temporary-file way is then the one to take (errno EXDEV), or
// none (the target's own error when its path could not be resolved).
bool rename_into_place(int fd, const std::string& file, const TrustedTarget& target,
                       const std::function<void()>& before_rename = {});
