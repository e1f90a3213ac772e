#include "viewer/blocks_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "dosfs/quiet_thread.h"

BlocksAhead::BlocksAhead(int fd, uint64_t offset, size_t blocks, size_t block_size, size_t room_before,
                     size_t room_after)
    : fd_(fd),
      block_size_(block_size),
      room_before_(room_before),
      resume_at_(std::max<size_t>(blocks / 2, 1)),
      slots_(blocks),
      next_offset_(offset) {
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].bytes.reset(new uint8_t[room_before + block_size + room_after]);
        free_.push_back(i);
    }
    reader_ = quiet_thread([this] { read_blocks(); });
}

BlocksAhead::~BlocksAhead() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

void BlocksAhead::read_into(Slot& slot, uint64_t offset) const {
    ssize_t n;
    do n = pread(fd_, slot.bytes.get() + room_before_, block_size_, static_cast<off_t>(offset));
    while (n < 0 && errno == EINTR);
    slot.error = n < 0 ? errno : 0;
    slot.size = n > 0 ? static_cast<size_t>(n) : 0;
    slot.offset = offset;
}

void BlocksAhead::read_blocks() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (free_.empty() && !stopping_) {
            // Held up, it goes on when half the blocks are free again, not
            // at each one: waking a thread costs more than reading a block.
            reader_waits_ = true;
            changed_.wait(lock, [&] { return stopping_ || free_.size() >= resume_at_; });
            reader_waits_ = false;
        }
        changed_.wait(lock, [&] { return stopping_ || (!ended_ && !free_.empty()); });
        if (stopping_) return;
        size_t slot = free_.front();
        free_.pop_front();
        const uint64_t at = next_offset_, generation = generation_;
        lock.unlock();
        read_into(slots_[slot], at);
        lock.lock();
        if (generation != generation_) {   // restarted meanwhile: read from the new place
            free_.push_back(slot);
            continue;
        }
        next_offset_ = at + slots_[slot].size;
        ended_ = slots_[slot].size == 0;
        ready_.push_back(slot);
        changed_.notify_all();
    }
}

BlocksAhead::Block BlocksAhead::next() {
    std::unique_lock lock(mutex_);
    if (taken_ != SIZE_MAX) {
        free_.push_back(taken_);
        if (reader_waits_ && free_.size() >= resume_at_) changed_.notify_all();
    }
    changed_.wait(lock, [&] { return !ready_.empty() || ended_; });
    if (ready_.empty()) {
        // Past the end (or an error already reported): the reader is idle, a
        // free slot serves as an empty block.
        taken_ = free_.front();
        free_.pop_front();
        slots_[taken_].size = 0;
        slots_[taken_].error = 0;
        slots_[taken_].offset = next_offset_;
    } else {
        taken_ = ready_.front();
        ready_.pop_front();
    }
    Slot& slot = slots_[taken_];
    if (slot.error != 0)
        throw std::runtime_error(std::string("cannot read the display file: ") + std::strerror(slot.error));
    return {slot.bytes.get() + room_before_, slot.size, slot.offset};
}

void BlocksAhead::restart(uint64_t offset) {
    {
        std::lock_guard lock(mutex_);
        if (taken_ != SIZE_MAX) free_.push_back(taken_);
        taken_ = SIZE_MAX;
        while (!ready_.empty()) {
            free_.push_back(ready_.front());
            ready_.pop_front();
        }
        next_offset_ = offset;
        ++generation_;
        ended_ = false;
    }
    changed_.notify_all();
}
