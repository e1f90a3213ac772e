// A ring of buffers handed one way between two threads, in order: the
// producer fills the next free buffer and hands it over, the consumer takes
// the oldest one handed over and gives it back once done with it. One lock
// and one condition serve both sides. The reading ahead of a file (the
// thread produces) and the writing behind it (the thread consumes) are
// both this ring.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class BufferRing {
public:
    struct Buffer {
        std::string bytes;   // its room: the ring's buffer size
        size_t size = 0;     // bytes of it in use
        bool last = false;   // nothing comes after it
        int error = 0;       // why nothing comes after it, when something failed
    };

    BufferRing(int buffers, size_t buffer_size);
    BufferRing(const BufferRing&) = delete;
    BufferRing& operator=(const BufferRing&) = delete;

    // The producer's next buffer: waits while every buffer is handed over
    // and not yet given back; null once the ring is stopped.
    Buffer* free_buffer();
    // The buffer free_buffer() gave goes to the consumer.
    void hand_over();

    // The consumer's next buffer: the oldest handed over, waited for; null
    // once the ring is stopped and nothing is left handed over.
    Buffer* handed_buffer();
    // The buffer handed_buffer() gave is free again.
    void give_back();

    // Waits until every buffer handed over is given back.
    void wait_all_given_back();
    // Both sides' waits end: free_buffer gives null from now on, and so
    // does handed_buffer once the buffers handed over are taken.
    void stop();

private:
    std::vector<Buffer> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t producing_ = 0;   // the buffer free_buffer gives next
    size_t consuming_ = 0;   // the buffer handed_buffer gives next
    size_t handed_ = 0;      // handed over and not given back, from consuming_ on
    bool stopped_ = false;
};
