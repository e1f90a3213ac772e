// Replaces a file whole, so that it is at every moment either the complete
// old file or the complete new one: a crash, a kill or a full disk while the
// new content is written leaves the old file as it was.
//
// The new content goes to a temporary file made fresh in the target's own
// directory (a rename across file systems would fail) and written through
// the descriptor that created it; it is flushed and synced, gets the old
// file's permission bits and owner, and is renamed over the target; then
// the directory is synced so that the rename itself survives a power cut.
// A symbolic link keeps pointing where it did: its target is the file
// replaced. A target that exists but is no regular file (a device, a pipe)
// cannot be renamed over: it is refused, or written in place.
#pragma once

#include <functional>
#include <string>

#include "dosfs/dos_file.h"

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
    // False, with errno set, when it cannot be made (file_error's
    // not_regular_file for a target refused).
    bool begin(const std::string& path, NonRegular non_regular, const TemporaryNotice& notice = {});

    // Where the new content is written.
    DosFile& file() { return file_; }
    // The temporary file, "" when writing in place; the real target.
    const std::string& temporary() const { return temporary_; }
    const std::string& target() const { return target_; }

    // Makes the new content final but for its name: owner and mode set,
    // flushed and synced. False, with errno set, when that fails.
    bool seal();

    // Seals the new content if that is not done yet and puts it in place.
    // False, with errno set, when anything fails; the target is then
    // unchanged and the temporary file gone.
    bool commit();

    // Drops the new content; the target stays as it was.
    void abandon();

private:
    bool make_temporary(const TemporaryNotice& notice);

    DosFile file_;
    std::string target_;       // the real file: symbolic links followed
    std::string temporary_;    // empty when writing in place
    bool in_place_ = false;
    bool sealed_ = false;
    bool keep_mode_ = false;   // the target existed: its mode and owner carry over
    unsigned mode_ = 0;
    unsigned uid_ = 0, gid_ = 0;
};

// The one-pass way, where the new content is a complete file already (the
// run's work file): the file open on `fd` under the name `file` takes the
// place of `path` itself, by a rename. That is done only where it can be:
// `file` is a regular file of one name, still the file open on `fd`, on the
// file system of the target's directory, and the target is a regular file
// or missing. The file first gets the target's mode and owner and is synced;
// `before_rename` runs just before the rename, and the directory is synced
// after it. False, with errno set and the target as it was, where it cannot:
// the temporary-file way is then the one to take.
bool rename_into_place(int fd, const std::string& file, const std::string& path,
                       const std::function<void()>& before_rename = {});

// The file a path finally names: symbolic links followed, each relative link
// taken from its own directory. A dangling link gives the path it points to.
std::string final_target(const std::string& path);
