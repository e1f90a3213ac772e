// An advisory lock file (flock) that also holds a short text record: who
// holds the lock, and what a run that is killed leaves for the next one.
// The lock lasts while the file is open; the kernel gives it back when the
// process ends, however it ends.
#pragma once

#include <string>

class LockFile {
public:
    LockFile() = default;
    ~LockFile();
    LockFile(LockFile&& other) noexcept;
    LockFile& operator=(LockFile&& other) noexcept;
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Opens the lock file at `path`, creating it when missing; never through
    // a symbolic link, and only a regular file. False, with errno set, when
    // it cannot be opened for reading and writing.
    bool open(const std::string& path);
    // Takes the lock unless another process holds it. False with errno
    // EWOULDBLOCK when one does, or another errno when locking fails.
    bool try_lock();
    // The record as it stands; "" when there is none.
    std::string read() const;
    // Replaces the record. With `durable`, it is on the disk when this
    // returns. False, with errno set, when it cannot be written.
    bool write(const std::string& text, bool durable);
    // Closes the file, which gives the lock back.
    void close();

    bool is_open() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};
