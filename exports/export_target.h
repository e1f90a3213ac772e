// Where an export is written, with the rules of a shared board: OUT is never
// the display file itself (by device and inode, however it is named); a
// symbolic link is followed only when it belongs to the running user, to
// root or to the owner of the directory it is in, as the kernel's protected
// links rule would have it; a regular file is replaced whole, through a
// temporary file beside it renamed over it when the export is complete, so
// OUT is never half written; a pipe, a terminal, /dev/null or an open
// descriptor ("-", /dev/stdout, /dev/fd/N) is written through and never
// replaced, so `>>log` appends. Anything else (a directory, a block device,
// a FIFO without a reader) is refused.
#pragma once

#include <string>

#include "dosfs/file_identity.h"

class ExportTarget {
public:
    ExportTarget() = default;
    ~ExportTarget();   // a temporary file not committed is removed
    ExportTarget(const ExportTarget&) = delete;
    ExportTarget& operator=(const ExportTarget&) = delete;

    // Opens OUT for an export of the file `input`. False with `error` set
    // (a line for the user) when OUT is refused or cannot be opened.
    bool open(const std::string& out, const FileIdentity& input, std::string& error);
    int fd() const { return fd_; }

    // The export is complete: a regular OUT takes the new content. False
    // with `error` set when that fails; OUT is then as it was.
    bool commit(std::string& error);
    // Drops the new content of a regular OUT.
    void abandon();

private:
    bool open_replacement(const std::string& path, std::string& error);

    int fd_ = -1;
    bool own_fd_ = false;         // opened here (not a descriptor handed in)
    std::string target_;          // the regular file replaced
    std::string temporary_;       // its new content until the rename
    bool existed_ = false;
    FileIdentity old_;            // the file replaced, as it was checked
};
