#include "dosfs/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"

namespace {

struct OpenMode {
    int flags;
    const char* stdio;
};

OpenMode open_mode_of(DosFile::Mode mode) {
    switch (mode) {
        case DosFile::Mode::read:
        case DosFile::Mode::read_binary: return {O_RDONLY, "rb"};
        case DosFile::Mode::write: return {O_WRONLY | O_CREAT | O_TRUNC, "wb"};
        case DosFile::Mode::write_read: return {O_RDWR | O_CREAT | O_TRUNC, "w+b"};
        case DosFile::Mode::append: return {O_WRONLY | O_CREAT | O_APPEND, "ab"};
        case DosFile::Mode::append_read: return {O_RDWR | O_CREAT | O_APPEND, "a+b"};
    }
    return {O_RDONLY, "rb"};
}

bool is_symbolic_link(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool is_other_than_regular(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// The descriptor for `path`, or -1 with errno set (file_error's own codes
// for a symbolic link and a file that is not regular).
int open_descriptor(const std::string& path, DosFile::Mode mode, unsigned options) {
    OpenMode how = open_mode_of(mode);
    int flags = how.flags | O_CLOEXEC | O_NOCTTY;
    if (options & DosFile::fresh) flags = (flags & ~O_TRUNC) | O_CREAT | O_EXCL;
    if (options & DosFile::no_follow) flags |= O_NOFOLLOW;
    const bool no_wait = options & (DosFile::regular_only | DosFile::no_wait);
    if (no_wait) flags |= O_NONBLOCK;
    int fd = ::open(path.c_str(), flags, (options & DosFile::owner_only) ? 0600 : 0666);
    if (fd < 0) {
        int error = errno;
        if ((options & DosFile::no_follow) && error == ELOOP && is_symbolic_link(path))
            error = file_error::symbolic_link;
        else if ((options & DosFile::regular_only) && is_other_than_regular(path))
            error = file_error::not_regular_file;
        errno = error;
        return -1;
    }
    struct stat st;
    if ((options & DosFile::regular_only) && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        errno = file_error::not_regular_file;
        return -1;
    }
    // Reads and writes wait as usual once the file is open.
    if (no_wait) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

DosFile::~DosFile() {
    if (file_) std::fclose(file_);
}

bool DosFile::open(const std::string& path, Mode mode, unsigned options) {
    if (file_) close();
    int fd = open_descriptor(resolve_dos_path(path), mode, options);
    if (fd >= 0) {
        file_ = fdopen(fd, open_mode_of(mode).stdio);
        if (!file_) {
            int error = errno;
            ::close(fd);
            errno = error;
        }
    }
    mode_ = mode;
    failed_ = false;
    at_end_ = false;
    in_pos_ = in_end_ = 0;
    base_ = 0;
    if (file_ && mode == Mode::append_read) std::rewind(file_);
    // Big writes: a newsletter of hundreds of megabytes in few system calls.
    constexpr size_t kWriteBlock = 1 << 16;
    if (file_ && (mode == Mode::write || mode == Mode::write_read || mode == Mode::append))
        std::setvbuf(file_, nullptr, _IOFBF, kWriteBlock);
    return file_ != nullptr;
}

bool DosFile::fill() {
    constexpr size_t kReadBlock = 1 << 16;
    if (in_.size() < kReadBlock) in_.resize(kReadBlock);
    base_ += static_cast<long>(in_end_);
    in_pos_ = 0;
    in_end_ = std::fread(in_.data(), 1, in_.size(), file_);
    return in_end_ != 0;
}

// Moves text-mode characters from the buffer into `out` until `room` of them
// are taken, a line feed is taken, or the buffer runs dry. A Ctrl-Z ends the
// file; CRs are dropped and take no room.
void DosFile::take_text(std::string& out, size_t room) {
    const char* start = in_.data() + in_pos_;
    size_t span = std::min(buffered(), room);
    if (const void* lf = std::memchr(start, '\n', span))
        span = static_cast<size_t>(static_cast<const char*>(lf) - start) + 1;
    if (const void* z = std::memchr(start, kCtrlZ, span)) {
        span = static_cast<size_t>(static_cast<const char*>(z) - start);
        at_end_ = true;
    }
    const char* end = start + span;
    for (const char* p = start; p < end;) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        const char* stop = cr ? cr : end;
        out.append(p, static_cast<size_t>(stop - p));
        p = cr ? cr + 1 : end;
    }
    in_pos_ += span;
}

bool DosFile::read_line(std::string& out, size_t limit) {
    out.clear();
    if (!file_ || at_end_ || limit < 2) return false;
    const bool text = mode_ != Mode::read_binary;
    while (!at_end_ && out.size() + 1 < limit) {
        if (buffered() == 0 && !fill()) {
            at_end_ = true;
            break;
        }
        size_t room = limit - 1 - out.size();
        if (text) {
            take_text(out, room);
        } else {
            const char* start = in_.data() + in_pos_;
            size_t span = std::min(buffered(), room);
            if (const void* lf = std::memchr(start, '\n', span))
                span = static_cast<size_t>(static_cast<const char*>(lf) - start) + 1;
            out.append(start, span);
            in_pos_ += span;
        }
        if (!out.empty() && out.back() == '\n') break;
    }
    return !out.empty();
}

int DosFile::get_slow() {
    while (file_ && !at_end_) {
        if (buffered() == 0 && !fill()) break;
        int c = static_cast<unsigned char>(in_[in_pos_++]);
        if (mode_ != Mode::read_binary && c == kCtrlZ) break;
        if (mode_ != Mode::read_binary && c == '\r') continue;
        return c;
    }
    at_end_ = true;
    return EOF;
}

void DosFile::unget(int c) {
    if (!file_ || c == EOF) return;
    if (in_pos_ == 0) {
        in_.insert(in_.begin(), static_cast<char>(c));
        ++in_end_;
        --base_;
    } else {
        in_[--in_pos_] = static_cast<char>(c);
    }
    at_end_ = false;
}

bool DosFile::write(std::string_view text) {
    if (!file_ || failed_) return false;
    std::string_view data = text;
    if (mode_ != Mode::read_binary) {
        // Whole runs between line feeds are copied at once.
        out_buffer_.clear();
        size_t from = 0;
        for (size_t lf; (lf = text.find('\n', from)) != std::string_view::npos; from = lf + 1)
            out_buffer_.append(text.data() + from, lf - from).append("\r\n");
        out_buffer_.append(text.data() + from, text.size() - from);
        data = out_buffer_;
    }
    if (fwrite_unlocked(data.data(), 1, data.size(), file_) != data.size()) failed_ = true;
    return !failed_;
}

bool DosFile::seek(long offset) {
    at_end_ = false;
    in_pos_ = in_end_ = 0;
    base_ = offset;
    return file_ && std::fseek(file_, offset, SEEK_SET) == 0;
}

size_t DosFile::read_bytes(void* buffer, size_t count) {
    if (!file_) return 0;
    size_t from_buffer = std::min(buffered(), count);
    std::memcpy(buffer, in_.data() + in_pos_, from_buffer);
    in_pos_ += from_buffer;
    size_t direct = std::fread(static_cast<char*>(buffer) + from_buffer, 1, count - from_buffer, file_);
    base_ += static_cast<long>(direct);
    return from_buffer + direct;
}

long DosFile::size() {
    struct stat st;
    if (!file_) return -1;
    // What is still buffered counts as written.
    if (mode_ == Mode::write || mode_ == Mode::write_read || mode_ == Mode::append) std::fflush(file_);
    if (fstat(fileno(file_), &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

bool DosFile::flush(bool durable) {
    if (!file_) return false;
    if (std::fflush(file_) != 0) failed_ = true;
    if (durable && !failed_ && fsync(fileno(file_)) != 0) failed_ = true;
    return !failed_;
}

bool DosFile::close() {
    if (!file_) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

int DosFile::fd() const { return file_ ? fileno(file_) : -1; }
