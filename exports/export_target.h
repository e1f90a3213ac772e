// Where an export is written, with the rules of a shared board: OUT is never
// the display file itself (by device and inode, however it is named); a
// symbolic link is followed only when it belongs to the running user, to
// root or to the owner of OUT's directory; a regular file is replaced whole
// through dosfs/'s replacement (a temporary file beside it, which gets the
// old file's owner, mode, access control lists and extended attributes, is
// synced and renamed over it when the export is complete, and the directory
// synced), so OUT is never half written; a pipe, a terminal, /dev/null or an
// open descriptor ("-", /dev/stdout, /dev/fd/N) is written through and never
// replaced, so `>>log` appends. Anything else (a directory, a block device,
// a FIFO without a reader) is refused.
#pragma once

#include <string>

#include "dosfs/file_identity.h"
#include "dosfs/replace_file.h"

class ExportTarget {
public:
    ExportTarget() = default;
    ~ExportTarget();   // a replacement not committed is dropped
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
    bool write_through(int fd, const std::string& what, const FileIdentity& input, std::string& error);
    bool open_device(const TrustedTarget& target, const std::string& out, std::string& error);

    int fd_ = -1;
    bool own_fd_ = false;             // a FIFO or a device opened here
    bool replacing_ = false;          // a regular OUT, replaced through replacement_
    std::string out_;                 // OUT as given, for messages
    FileReplacement replacement_;
};
