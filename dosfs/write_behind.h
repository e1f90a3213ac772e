// Writes to a file from a thread of its own: the bytes are copied into a
// ring of buffers, and while the caller fills one, the thread writes the
// full ones in turn, then starts the disk's write of them, so that a file
// synced later has little left to wait for. The caller's reading and
// scanning then go on while the kernel copies the bytes into the file, and
// the thread finds the next buffer ready without waiting for the caller.
// The first kInPlace bytes are written by the caller itself, from one
// buffer: a small file costs no thread. A failed write is kept and reported
// by the next call; nothing after it is written.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

#include "dosfs/buffer_ring.h"

class WriteBehind {
public:
    // Writes at the current offset of `fd`, which stays open while this lives.
    explicit WriteBehind(int fd);
    // Waits for the thread's last write.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Takes the bytes; false, errno set, when a write of earlier ones failed.
    bool write(const char* data, size_t size);
    // Returns when every byte taken is in the file; false, errno set, when
    // a write failed.
    bool flush();
    // The file offset after the bytes taken so far.
    long long offset() const { return offset_; }
    // The caller wrote `size` bytes at that offset itself, after a flush.
    void wrote_past(long long size) { offset_ += size; }

    // The ring: 1 MiB in all, a few thousand writes for a gigabyte; with
    // several full buffers queued, the thread's next write never waits for
    // the caller to be scheduled.
    static constexpr size_t kBuffer = size_t{1} << 18;
    static constexpr int kBuffers = 4;
    static constexpr long long kInPlace = 2 << 20;

private:
    void hand_over();
    void write_in_place();
    void run();
    bool write_out(const char* data, size_t size);

    int fd_;
    long long start_ = 0;
    long long offset_ = 0;
    BufferRing ring_{kBuffers, kBuffer};
    BufferRing::Buffer* filling_ = nullptr;   // by the caller
    long long unstarted_ = 0;   // bytes written since the disk's write was last started
    std::thread writer_;        // started once kInPlace bytes are written
    std::atomic<int> error_ = 0;
};
