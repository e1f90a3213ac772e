// Blocks of work handed from one thread to another, in order: the producer
// fills a block and pushes it, the consumer pops it, uses it and gives it
// back to be filled again. At most `ahead` blocks wait between the two, so
// the memory stays the same however much passes through. A thread that
// has to wait for the other waits for half of them (a consumer for half
// the blocks to be ready, a producer for half to be taken): the faster of
// the two then sleeps and wakes once every few blocks, not for each.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

template <class Block>
class BlockQueue {
public:
    // Thrown to the producer when the consumer has given up.
    struct Cancelled {};

    explicit BlockQueue(size_t ahead) : ahead_(ahead), half_(std::max<size_t>(ahead / 2, 1)) {}

    // Producer: a block to fill, one given back or a new one.
    std::unique_ptr<Block> empty_block() {
        std::lock_guard lock(mutex_);
        if (free_.empty()) return std::make_unique<Block>();
        auto block = std::move(free_.back());
        free_.pop_back();
        return block;
    }
    // Producer: the block filled; waits while `ahead` blocks wait already.
    void push(std::unique_ptr<Block> block) {
        std::unique_lock lock(mutex_);
        if (ready_.size() >= ahead_) {
            producer_waits_ = true;
            room_.wait(lock, [&] { return ready_.size() <= ahead_ - half_ || cancelled_; });
            producer_waits_ = false;
        }
        if (cancelled_) throw Cancelled{};
        ready_.push_back(std::move(block));
        if (consumer_waits_ && ready_.size() >= half_) filled_.notify_one();
    }
    // Producer: nothing more comes; `error` (when set) goes to the consumer
    // after the blocks pushed before it.
    void close(std::exception_ptr error = nullptr) {
        std::lock_guard lock(mutex_);
        closed_ = true;
        error_ = error;
        filled_.notify_one();
    }

    // Consumer: the next block, or null once the producer has closed the
    // queue and every block is taken (its error thrown then, if it had one).
    std::unique_ptr<Block> pop() {
        std::unique_lock lock(mutex_);
        if (ready_.empty()) {
            consumer_waits_ = true;
            filled_.wait(lock, [&] { return ready_.size() >= half_ || closed_; });
            consumer_waits_ = false;
        }
        if (ready_.empty()) {
            if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
            return nullptr;
        }
        auto block = std::move(ready_.front());
        ready_.pop_front();
        if (producer_waits_ && ready_.size() <= ahead_ - half_) room_.notify_one();
        return block;
    }
    // Consumer: a block used, to be filled again.
    void give_back(std::unique_ptr<Block> block) {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(block));
    }
    // Consumer: no more blocks wanted; the producer's next push throws.
    void cancel() {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        room_.notify_one();
    }

private:
    const size_t ahead_, half_;
    std::mutex mutex_;
    std::condition_variable filled_, room_;   // what the consumer, the producer waits for
    std::deque<std::unique_ptr<Block>> ready_, free_;
    bool closed_ = false, cancelled_ = false;
    bool consumer_waits_ = false, producer_waits_ = false;
    std::exception_ptr error_;
};
