#include "exports/export_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
constexpr size_t kBuffer = 1 << 18;   // a write, and room for one reserve more
}  // namespace

ExportOutput::ExportOutput(int fd) : fd_(fd), buffer_(kBuffer + kRoom) {
    at_ = buffer_.data();
    end_ = at_ + buffer_.size();
}

void ExportOutput::drain() {
    const char* from = buffer_.data();
    size_t size = static_cast<size_t>(at_ - from);
    drained_ += size;
    at_ = buffer_.data();
    while (size > 0 && error_ == 0) {
        ssize_t n = ::write(fd_, from, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n == 0 ? EIO : errno;
            return;
        }
        from += n;
        size -= static_cast<size_t>(n);
    }
}

void ExportOutput::write(std::string_view bytes) {
    while (!bytes.empty()) {
        size_t n = std::min(bytes.size(), kRoom);
        char* to = reserve(n);
        std::memcpy(to, bytes.data(), n);
        commit(to + n);
        bytes.remove_prefix(n);
    }
}

void ExportOutput::write_text(std::string_view text) {
    for (;;) {
        size_t lf = text.find('\n');
        write(text.substr(0, lf));
        if (lf == std::string_view::npos) return;
        write("\r\n");
        text.remove_prefix(lf + 1);
    }
}

bool ExportOutput::flush() {
    drain();
    if (error_ != 0) errno = error_;
    return error_ == 0;
}
