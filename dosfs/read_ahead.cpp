#include "dosfs/read_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dosfs/quiet_thread.h"

ReadAhead::ReadAhead(int fd) : fd_(fd) { reader_ = quiet_thread([this] { run(); }); }

ReadAhead::~ReadAhead() {
    ring_.stop();   // the thread stops after the read it is making
    reader_.join();
}

// Fills the blocks in turn, each as far as the file goes, until the end of
// the file or a failed read.
void ReadAhead::run() {
    while (BufferRing::Buffer* b = ring_.free_buffer()) {
        size_t size = 0;
        int error = 0;
        bool end = false;
        while (size < kBuffer) {
            ssize_t n = ::read(fd_, b->bytes.data() + size, kBuffer - size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = n < 0 ? errno : 0;
                end = true;
                break;
            }
            size += static_cast<size_t>(n);
        }
        b->size = size;
        b->error = error;
        b->last = end;
        ring_.hand_over();
        if (end) return;
    }
}

ssize_t ReadAhead::read(char* to, size_t size) {
    for (;;) {
        if (!current_) {
            current_ = ring_.handed_buffer();
            taken_ = 0;
        }
        if (taken_ < current_->size) {
            size_t n = std::min(size, current_->size - taken_);
            std::memcpy(to, current_->bytes.data() + taken_, n);
            taken_ += n;
            return static_cast<ssize_t>(n);
        }
        if (current_->last) {
            if (current_->error == 0) return 0;
            errno = current_->error;
            return -1;
        }
        ring_.give_back();
        current_ = nullptr;
    }
}
