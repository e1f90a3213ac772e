#include "dosfs/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dosfs/byte_copy.h"
#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "dosfs/new_file_access.h"
#include "dosfs/text_scan.h"

namespace {

// Reads of 64 KiB and writes of up to 64 KiB: a newsletter of hundreds of
// megabytes in few system calls, and a buffer that holds many whole lines.
constexpr size_t kReadBlock = 1 << 16;
constexpr size_t kWriteBlock = 1 << 16;
constexpr size_t kNoChange = static_cast<size_t>(-1);

int open_flags(DosFile::Mode mode) {
    switch (mode) {
        case DosFile::Mode::write: return O_WRONLY | O_CREAT | O_TRUNC;
        case DosFile::Mode::write_read: return O_RDWR | O_CREAT | O_TRUNC;
        case DosFile::Mode::append: return O_WRONLY | O_CREAT | O_APPEND;
        // Nothing is written through it; reading starts at the beginning.
        case DosFile::Mode::append_read: return O_RDWR | O_CREAT | O_APPEND;
        case DosFile::Mode::read:
        case DosFile::Mode::read_binary: break;
    }
    return O_RDONLY;
}

bool is_symbolic_link(int dir_fd, const std::string& path) {
    struct stat st;
    return fstatat(dir_fd, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

bool is_other_than_regular(int dir_fd, const std::string& path) {
    struct stat st;
    return fstatat(dir_fd, path.c_str(), &st, 0) == 0 && !S_ISREG(st.st_mode);
}

// A file just created under `path` in `dir_fd` (AT_FDCWD: the path's own
// directory) gets the access of a new file of the board.
void give_board_access(int fd, int dir_fd, const std::string& path) {
    int dir = dir_fd;
    if (dir_fd == AT_FDCWD || path.find('/') != std::string::npos)
        dir = openat(dir_fd, directory_of(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    give_new_file_access(fd, dir);   // the file stands with the mode it was created with
    if (dir != dir_fd) ::close(dir);
}

// The descriptor for `path` in the directory `dir_fd`, or -1 with errno set
// (file_error's own codes for a symbolic link and a file that is not
// regular).
int open_descriptor(int dir_fd, const std::string& path, DosFile::Mode mode, unsigned options) {
    int flags = open_flags(mode) | O_CLOEXEC | O_NOCTTY;
    if (options & DosFile::fresh) flags = (flags & ~O_TRUNC) | O_CREAT | O_EXCL;
    if (options & DosFile::no_follow) flags |= O_NOFOLLOW;
    const bool no_wait = options & (DosFile::regular_only | DosFile::no_wait);
    if (no_wait) flags |= O_NONBLOCK;
    struct stat st;
    const bool creates = (flags & O_CREAT) && ((flags & O_EXCL) || fstatat(dir_fd, path.c_str(), &st, 0) != 0);
    int fd = openat(dir_fd, path.c_str(), flags, (options & DosFile::owner_only) ? 0600 : 0666);
    if (fd < 0) {
        int error = errno;
        if ((options & DosFile::no_follow) && error == ELOOP && is_symbolic_link(dir_fd, path))
            error = file_error::symbolic_link;
        else if ((options & DosFile::regular_only) && is_other_than_regular(dir_fd, path))
            error = file_error::not_regular_file;
        errno = error;
        return -1;
    }
    if ((options & DosFile::regular_only) && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        errno = file_error::not_regular_file;
        return -1;
    }
    if ((options & DosFile::board_access) && creates) give_board_access(fd, dir_fd, path);
    // Reads and writes wait as usual once the file is open.
    if (no_wait) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

DosFile::~DosFile() {
    behind_.reset();
    ahead_.reset();
    if (fd_ >= 0) ::close(fd_);
}

bool DosFile::open(const std::string& path, Mode mode, unsigned options) {
    return open_at(AT_FDCWD, resolve_dos_path(path), mode, options);
}

bool DosFile::open_in(const TrustedTarget& target, Mode mode, unsigned options) {
    if (target.resolved()) return open_at(target.dir_fd(), target.name(), mode, options);
    if (fd_ >= 0) close();
    errno = target.error();
    return false;
}

bool DosFile::open_at(int dir_fd, const std::string& name, Mode mode, unsigned options) {
    if (fd_ >= 0) close();
    fd_ = open_descriptor(dir_fd, name, mode, options);
    mode_ = mode;
    failed_ = false;
    at_end_ = false;
    line_start_ = true;
    in_pos_ = in_end_ = 0;
    base_ = 0;
    change_at_ = kNoChange;
    out_.clear();
    kernel_copy_ = true;
    read_error_ = 0;
    ahead_.reset();
    read_ahead_ = (options & read_ahead) && (mode == Mode::read || mode == Mode::append_read);
    struct stat st;
    size_at_open_ = read_ahead_ && fd_ >= 0 && fstat(fd_, &st) == 0 ? static_cast<long>(st.st_size) : 0;
    if (fd_ >= 0 && (options & write_behind) && (mode == Mode::write || mode == Mode::write_read))
        behind_ = std::make_unique<WriteBehind>(fd_);
    return fd_ >= 0;
}

bool DosFile::fill() {
    base_ += static_cast<long>(in_end_);
    in_pos_ = in_end_ = 0;
    change_at_ = kNoChange;
    if (in_.size() < read_size()) in_.resize(read_size());
    return read_block();
}

size_t DosFile::read_size() const { return read_ahead_ ? ReadAhead::kBuffer : kReadBlock; }

// Reads what fits after the buffered bytes. An error ends the reading as
// the end of the file would, and the file counts as failed; so does the end
// of a file read ahead that comes before its size at the open.
bool DosFile::read_block() {
    // Until then, plain reads have taken the file up to here.
    if (read_ahead_ && !ahead_ && base_ + static_cast<long>(in_end_) >= ReadAhead::kFrom)
        ahead_ = std::make_unique<ReadAhead>(fd_);
    for (;;) {
        ssize_t n = ahead_ ? ahead_->read(in_.data() + in_end_, in_.size() - in_end_)
                           : ::read(fd_, in_.data() + in_end_, in_.size() - in_end_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read_error_ = errno;
            failed_ = true;
        }
        if (n == 0 && read_ahead_ && base_ + static_cast<long>(in_end_) < size_at_open_) {
            read_error_ = file_error::cut_short;
            failed_ = true;
        }
        if (n <= 0) return false;
        in_end_ += static_cast<size_t>(n);
        return true;
    }
}

// Moves text-mode characters from the buffer into `out` until `room` of them
// are taken, a line feed is taken, or the buffer runs dry; one scan finds
// each stop. A Ctrl-Z ends the file; CRs are dropped and take no room.
// True when the line feed was taken.
bool DosFile::take_text(std::string& out, size_t room) {
    while (room > 0 && buffered() > 0) {
        const char* start = buffer() + in_pos_;
        size_t span = std::min(buffered(), room);
        size_t run = text_scan::find_line_stop(start, span);
        out.append(start, run);
        room -= run;
        in_pos_ += run;
        if (run == span) return false;
        if (start[run] == kCtrlZ) {
            at_end_ = true;
            return false;
        }
        ++in_pos_;
        if (start[run] == '\r' && buffered() > 0 && buffer()[in_pos_] == '\n') ++in_pos_;
        else if (start[run] == '\r') continue;
        out += '\n';
        return true;
    }
    return false;
}

bool DosFile::take_binary(std::string& out, size_t room) {
    const char* start = buffer() + in_pos_;
    size_t span = std::min(buffered(), room);
    const void* lf = std::memchr(start, '\n', span);
    if (lf) span = static_cast<size_t>(static_cast<const char*>(lf) - start) + 1;
    out.append(start, span);
    in_pos_ += span;
    return lf != nullptr;
}

bool DosFile::read_line(std::string& out, size_t limit) {
    out.clear();
    if (fd_ < 0 || at_end_ || limit < 2) return false;
    bool line_end = false;
    while (!at_end_ && !line_end && out.size() + 1 < limit) {
        if (buffered() == 0 && !fill()) {
            at_end_ = true;
            break;
        }
        size_t room = limit - 1 - out.size();
        line_end = mode_ == Mode::read_binary ? take_binary(out, room) : take_text(out, room);
    }
    line_start_ = line_end;
    return !out.empty();
}

std::string_view DosFile::unchanged_lines() {
    if (fd_ < 0 || at_end_ || !line_start_ || mode_ == Mode::read_binary) return {};
    // The line that text mode changes goes through read_line first.
    if (change_at_ != kNoChange && in_pos_ <= change_at_) return {};
    for (;;) {
        size_t change = 0;
        size_t lines = text_scan::unchanged_lines(buffer() + in_pos_, buffered(), change);
        if (lines > 0 || change < buffered()) {
            change_at_ = change < buffered() ? in_pos_ + change : kNoChange;
            return {buffer() + in_pos_, lines};
        }
        // No whole line in the buffer: its start moves to the front and the
        // rest of the buffer is read, unless the line fills it already (or
        // the file ends without a line end).
        if (in_.size() < read_size()) in_.resize(read_size());
        if (in_pos_ == 0 && in_end_ == in_.size()) return {};
        std::memmove(in_.data(), in_.data() + in_pos_, buffered());
        base_ += static_cast<long>(in_pos_);
        in_end_ -= in_pos_;
        in_pos_ = 0;
        if (!read_block()) return {};
    }
}

void DosFile::skip(size_t count) {
    in_pos_ += std::min(count, buffered());
    line_start_ = in_pos_ == 0 || buffer()[in_pos_ - 1] == '\n';
}

int DosFile::get_slow() {
    while (fd_ >= 0 && !at_end_) {
        if (buffered() == 0 && !fill()) break;
        int c = static_cast<unsigned char>(buffer()[in_pos_++]);
        if (mode_ != Mode::read_binary && c == kCtrlZ) break;
        if (mode_ != Mode::read_binary && c == '\r') continue;
        line_start_ = c == '\n';
        return c;
    }
    at_end_ = true;
    return EOF;
}

void DosFile::unget(int c) {
    if (fd_ < 0 || c == EOF) return;
    if (in_pos_ == 0) {
        in_.insert(in_.begin(), static_cast<char>(c));
        ++in_end_;
        --base_;
        if (change_at_ != kNoChange) ++change_at_;
    } else {
        in_[--in_pos_] = static_cast<char>(c);
    }
    at_end_ = false;
    line_start_ = false;
}

bool DosFile::write_out(const char* data, size_t size) {
    while (size > 0 && !failed_) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            failed_ = true;
            break;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return !failed_;
}

// Into the write buffer; what does not fit goes out first. A block of
// lines half as big as the buffer or more goes out as it is, with nothing
// to copy, when the buffer is empty.
void DosFile::put(const char* data, size_t size) {
    if (behind_) {
        if (!failed_ && !behind_->write(data, size)) failed_ = true;
        return;
    }
    if (out_.size() + size > kWriteBlock) {
        write_out(out_.data(), out_.size());
        out_.clear();
    }
    if (out_.empty() && size >= kWriteBlock / 2) {
        write_out(data, size);
        return;
    }
    if (out_.capacity() < kWriteBlock) out_.reserve(kWriteBlock);
    out_.append(data, size);
}

bool DosFile::write(std::string_view text) {
    if (fd_ < 0 || failed_) return false;
    if (mode_ == Mode::read_binary) return write_raw(text);
    // Each run between line feeds goes to the buffer as it is, then CR LF.
    for (;;) {
        const void* lf = std::memchr(text.data(), '\n', text.size());
        size_t run = lf ? static_cast<size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
        put(text.data(), run);
        if (!lf) break;
        put("\r\n", 2);
        text.remove_prefix(run + 1);
    }
    return !failed_;
}

bool DosFile::write_raw(std::string_view bytes) {
    if (fd_ < 0 || failed_) return false;
    put(bytes.data(), bytes.size());
    return !failed_;
}

// The kernel's copy saves the copying only where it can share blocks of
// the two files, which takes blocks that line up: the bytes stand as far
// from a block boundary in one file as in the other. Elsewhere it copies
// them all the same, at more cost than a write from where they lie (the
// bytes scanned in the read buffer), and blocks below the size of the write
// buffer go through the buffer. Where the kernel cannot copy between the
// two files once, it is not asked again.
bool DosFile::lines_up(long offset) const {
    struct stat st;
    if (fstat(fd_, &st) != 0 || st.st_blksize <= 0) return false;
    long at = behind_ ? static_cast<long>(behind_->offset()) : lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return false;
    at += static_cast<long>(out_.size());
    return (at - offset) % st.st_blksize == 0;
}

bool DosFile::write_copy(std::string_view bytes, int from, long offset) {
    if (fd_ < 0 || failed_) return false;
    if (!kernel_copy_ || bytes.size() < kWriteBlock || mode_ == Mode::append || mode_ == Mode::append_read ||
        !lines_up(offset))
        return write_raw(bytes);
    if (!flush()) return false;
    long copied = copy_range(from, offset, fd_, bytes.size());
    if (copied < 0) {
        failed_ = true;
        return false;
    }
    if (behind_) behind_->wrote_past(copied);
    if (static_cast<size_t>(copied) == bytes.size()) return true;
    if (errno != 0) kernel_copy_ = false;
    return write_raw(bytes.substr(static_cast<size_t>(copied)));
}

bool DosFile::seek(long offset) {
    ahead_.reset();
    if (fd_ < 0 || lseek(fd_, offset, SEEK_SET) != offset) return false;
    at_end_ = false;
    line_start_ = offset == 0;
    in_pos_ = in_end_ = 0;
    base_ = offset;
    change_at_ = kNoChange;
    return true;
}

long DosFile::size() {
    struct stat st;
    if (fd_ < 0 || !flush() || fstat(fd_, &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

bool DosFile::flush(bool durable) {
    if (fd_ < 0) return false;
    if (!out_.empty()) write_out(out_.data(), out_.size());
    out_.clear();
    if (behind_ && !failed_ && !behind_->flush()) failed_ = true;
    if (durable && !failed_ && fsync(fd_) != 0) failed_ = true;
    return !failed_;
}

bool DosFile::close() {
    if (fd_ < 0) return !failed_;
    flush();
    behind_.reset();
    ahead_.reset();
    if (::close(fd_) != 0 && !failed_) failed_ = true;
    fd_ = -1;
    // The buffers go with the file: a run keeps few of them at any time.
    std::string().swap(in_);
    std::string().swap(out_);
    in_pos_ = in_end_ = 0;
    return !failed_;
}
