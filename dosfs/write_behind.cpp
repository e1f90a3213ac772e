#include "dosfs/write_behind.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dosfs/quiet_thread.h"

namespace {

// The disk's write is started once this much is written since the last start.
constexpr long long kWriteBackStep = 1 << 20;

}  // namespace

WriteBehind::WriteBehind(int fd) : fd_(fd) {
    const off_t at = lseek(fd, 0, SEEK_CUR);
    start_ = offset_ = at > 0 ? at : 0;
}

WriteBehind::~WriteBehind() {
    if (!writer_.joinable()) return;
    ring_.wait_all_given_back();
    ring_.stop();
    writer_.join();
}

void WriteBehind::run() {
    while (BufferRing::Buffer* b = ring_.handed_buffer()) {
        if (error_ == 0 && !write_out(b->bytes.data(), b->size)) error_ = errno != 0 ? errno : EIO;
        b->size = 0;
        ring_.give_back();
    }
}

bool WriteBehind::write_out(const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        unstarted_ += n;
    }
    // The whole file: pages whose write has started already are passed over.
    if (unstarted_ >= kWriteBackStep) {
        sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        unstarted_ = 0;
    }
    return true;
}

void WriteBehind::write_in_place() {
    if (!filling_) return;
    if (error_ == 0 && !write_out(filling_->bytes.data(), filling_->size)) error_ = errno != 0 ? errno : EIO;
    filling_->size = 0;
}

// The buffer being filled goes to the thread, and the caller goes on with
// the next one once the thread has written what that held.
void WriteBehind::hand_over() {
    if (!filling_ || filling_->size == 0) return;
    if (!writer_.joinable()) {
        if (offset_ - start_ <= kInPlace) return write_in_place();
        writer_ = quiet_thread([this] { run(); });
    }
    ring_.hand_over();
    filling_ = nullptr;
}

bool WriteBehind::write(const char* data, size_t size) {
    offset_ += static_cast<long long>(size);
    while (size > 0) {
        if (!filling_) filling_ = ring_.free_buffer();
        size_t n = std::min(size, kBuffer - filling_->size);
        std::memcpy(filling_->bytes.data() + filling_->size, data, n);
        filling_->size += n;
        data += n;
        size -= n;
        if (filling_->size == kBuffer) hand_over();
    }
    const int error = error_;
    if (error != 0) errno = error;
    return error == 0;
}

bool WriteBehind::flush() {
    if (!writer_.joinable()) write_in_place();
    hand_over();
    if (writer_.joinable()) ring_.wait_all_given_back();
    const int error = error_;
    if (error != 0) errno = error;
    return error == 0;
}
