// Replaces a file whole, so that it is at every moment either the complete
// old file or the complete new one: a crash, a kill or a full disk while the
// new content is written leaves the old file as it was.
//
// The new content goes to a temporary file made in the target's own
// directory (a rename across file systems would fail), is flushed and synced,
// gets the old file's permission bits and owner, and is renamed over the
// target; then the directory is synced so that the rename itself survives a
// power cut. A symbolic link keeps pointing where it did: its target is the
// file replaced. A target that exists but is no regular file (a device, a
// pipe) cannot be renamed over and is written in place.
#pragma once

#include <string>

#include "dosfs/dos_file.h"

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();   // removes the temporary file unless committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Opens the file that will take the place of `path` (DOS text mode).
    // False, with errno set, when it cannot be made.
    bool begin(const std::string& path);

    // Where the new content is written.
    DosFile& file() { return file_; }

    // Puts the new content in place. False, with errno set, when anything
    // fails; the target is then unchanged and the temporary file gone.
    bool commit();

    // Drops the new content; the target stays as it was.
    void abandon();

private:
    DosFile file_;
    std::string target_;       // the real file: symbolic links followed
    std::string temporary_;    // empty when writing in place
    bool in_place_ = false;
    bool keep_mode_ = false;   // the target existed: its mode and owner carry over
    unsigned mode_ = 0;
    unsigned uid_ = 0, gid_ = 0;
};

// The file a path finally names: symbolic links followed, each relative link
// taken from its own directory. A dangling link gives the path it points to.
std::string final_target(const std::string& path);
