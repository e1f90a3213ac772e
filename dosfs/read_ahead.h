// Reads a file ahead of its reader, from a thread of its own: while the
// reader scans one block, the thread reads the next ones into a ring of
// buffers, so that the kernel's copy out of the file goes on beside the
// reader's work and the reader finds the next block ready. The file is
// read once, from its current offset to its end, in order.
#pragma once

#include <cstddef>
#include <thread>
#include <sys/types.h>

#include "dosfs/buffer_ring.h"

class ReadAhead {
public:
    // Reads `fd`, which stays open while this lives, from its current offset.
    explicit ReadAhead(int fd);
    // Stops the thread after the read it is making.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next bytes of the file, up to `size` of them, copied to `to`:
    // their count, 0 at the end of the file, -1 with errno set when a read
    // failed.
    ssize_t read(char* to, size_t size);

    // Each buffer: a block that a scan finds in the processor's cache; with
    // three, the reader finds the next one read while it scans one.
    static constexpr size_t kBuffer = size_t{1} << 18;
    static constexpr int kBuffers = 3;
    // A file is worth a thread from this offset on; before it, the reader
    // reads in place (a small file costs no thread).
    static constexpr long kFrom = 2 << 20;

private:
    void run();

    int fd_;
    BufferRing ring_{kBuffers, kBuffer};
    BufferRing::Buffer* current_ = nullptr;   // the block the reader takes from
    size_t taken_ = 0;                         // of it, by the reader
    std::thread reader_;
};
