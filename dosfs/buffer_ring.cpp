#include "dosfs/buffer_ring.h"

BufferRing::BufferRing(int buffers, size_t buffer_size) : buffers_(static_cast<size_t>(buffers)) {
    for (Buffer& b : buffers_) b.bytes.resize(buffer_size);
}

BufferRing::Buffer* BufferRing::free_buffer() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return handed_ < buffers_.size() || stopped_; });
    return stopped_ ? nullptr : &buffers_[producing_];
}

void BufferRing::hand_over() {
    std::lock_guard lock(mutex_);
    producing_ = (producing_ + 1) % buffers_.size();
    ++handed_;
    changed_.notify_all();
}

BufferRing::Buffer* BufferRing::handed_buffer() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return handed_ > 0 || stopped_; });
    return handed_ > 0 ? &buffers_[consuming_] : nullptr;
}

void BufferRing::give_back() {
    std::lock_guard lock(mutex_);
    consuming_ = (consuming_ + 1) % buffers_.size();
    --handed_;
    changed_.notify_all();
}

void BufferRing::wait_all_given_back() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return handed_ == 0; });
}

void BufferRing::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}
