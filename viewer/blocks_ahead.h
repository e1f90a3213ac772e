// A regular file read in blocks by a thread of its own, a few blocks
// ahead of the one the caller works on: the kernel's copy of the next bytes
// goes on while the caller scans the last ones. Memory stays a few blocks
// whatever the file. Unlike dosfs' ReadAhead, which copies a file read once
// in order, the caller works in the blocks themselves (no copy of its own)
// and can go back in the file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BlocksAhead {
public:
    // Reads the regular file `fd` from `offset` on, by position (the
    // descriptor's own offset is left alone), `blocks` blocks of
    // `block_size` bytes at most in memory. Each block has `room_before`
    // bytes free in front of its data and `room_after` past its largest
    // size, for the caller's own use.
    BlocksAhead(int fd, uint64_t offset, size_t blocks, size_t block_size, size_t room_before, size_t room_after);
    ~BlocksAhead();
    BlocksAhead(const BlocksAhead&) = delete;
    BlocksAhead& operator=(const BlocksAhead&) = delete;

    struct Block {
        uint8_t* data = nullptr;   // valid until the next call of next() or restart()
        size_t size = 0;           // 0: the end of the file
        uint64_t offset = 0;       // of data[0] in the file
    };
    // The block after the last one taken (the one before goes back to be
    // read into). Throws when the read failed.
    Block next();
    // Reading starts again at `offset`: the blocks read ahead are dropped.
    void restart(uint64_t offset);

private:
    struct Slot {
        std::unique_ptr<uint8_t[]> bytes;
        size_t size = 0;
        uint64_t offset = 0;
        int error = 0;
    };
    void read_blocks();
    void read_into(Slot& slot, uint64_t offset) const;

    const int fd_;
    const size_t block_size_, room_before_;
    const size_t resume_at_;   // free blocks that set a held-up reader going
    std::vector<Slot> slots_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<size_t> free_, ready_;   // slot numbers
    size_t taken_ = SIZE_MAX;           // the caller's slot
    uint64_t next_offset_ = 0;          // where the reader goes on
    uint64_t generation_ = 0;           // counts restarts: a read begun before one is dropped
    bool ended_ = false;                // the last read found the end or failed
    bool reader_waits_ = false;         // for resume_at_ free blocks
    bool stopping_ = false;
    std::thread reader_;
};
