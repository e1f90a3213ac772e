#include "viewer/export_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {
constexpr size_t kBuffer = 1 << 19;   // a write
constexpr size_t kStage = 1 << 15;    // and room for one reserve more
}  // namespace

ExportOutput::ExportOutput(int fd) : fd_(fd), stage_(kStage + kRoom) {
    for (auto& b : buffer_) b.resize(kBuffer);
    at_ = stage_.data();
    end_ = at_ + stage_.size();
}

ExportOutput::~ExportOutput() {
    if (!writer_.joinable()) return;
    {
        std::unique_lock lock(mutex_);
        wait_idle(lock);
        stop_ = true;
        changed_.notify_all();
    }
    writer_.join();
}

void ExportOutput::write_out(const char* from, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd_, from, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::lock_guard lock(mutex_);
            error_ = n == 0 ? EIO : errno;
            failed_ = true;
            return;
        }
        from += n;
        size -= static_cast<size_t>(n);
    }
}

void ExportOutput::wait_idle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] { return queued_ == 0; });
}

void ExportOutput::drain() {
    const char* from = stage_.data();
    size_t size = static_cast<size_t>(at_ - from);
    drained_ += size;
    while (size > 0) {
        size_t n = std::min(size, kBuffer - filled_);
        std::memcpy(buffer_[current_].data() + filled_, from, n);
        filled_ += n;
        from += n;
        size -= n;
        if (filled_ == kBuffer) send();
    }
    at_ = stage_.data();
}

// The writing thread: the buffers handed to it, oldest first.
void ExportOutput::write_buffers() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return queued_ > 0 || stop_; });
        if (queued_ == 0) return;
        const int which = oldest_;
        lock.unlock();
        write_out(buffer_[which].data(), sizes_[which]);
        lock.lock();
        oldest_ = (which + 1) % kBuffers;
        --queued_;
        changed_.notify_all();
    }
}

// The buffer filled so far to the writing thread; the next one is filled
// next, once it has been written out.
void ExportOutput::send() {
    if (filled_ == 0) return;
    std::unique_lock lock(mutex_);
    if (!failed_) {
        if (!writer_.joinable()) writer_ = std::thread([this] { write_buffers(); });
        sizes_[current_] = filled_;
        ++queued_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return queued_ < kBuffers; });
        current_ = (current_ + 1) % kBuffers;
    }
    filled_ = 0;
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

bool ExportOutput::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool ExportOutput::flush() {
    drain();
    send();
    std::unique_lock lock(mutex_);
    wait_idle(lock);
    if (failed_) errno = error_;
    return !failed_;
}
