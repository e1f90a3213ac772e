// Where an export's bytes go: a buffer of its own in front of a descriptor,
// so that a billion cells go out in few system calls, and a thread that
// writes the full buffers, in order, while the export fills the next: a few
// of them, so that neither waits on the other for each buffer. The export
// writes into a small stage that stays in its core's cache, which is moved
// to the buffers in whole pieces. The buffers are stored the usual way, not
// past the cache: the kernel's copy out of them, the writing thread's
// work, is the slowest of an export's threads when the output is larger
// than the file, and it is faster from the cache than from memory. Bytes are
// written as they are (the exports write their own CR LF). A failed write
// is kept: the export goes on harmlessly and the failure is reported at the
// end.
#pragma once

#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

class ExportOutput {
public:
    explicit ExportOutput(int fd);
    ~ExportOutput();
    ExportOutput(const ExportOutput&) = delete;
    ExportOutput& operator=(const ExportOutput&) = delete;

    // Room for at least `n` bytes (n at most kRoom): write them at the
    // pointer returned, then commit the pointer past the last one.
    char* reserve(size_t n) {
        if (static_cast<size_t>(end_ - at_) < n) drain();
        return at_;
    }
    void commit(char* to) { at_ = to; }

    void write(std::string_view bytes);
    // Text with each "\n" written as CR LF, as the board's other files.
    void write_text(std::string_view text);
    void put(char c) { *reserve(1) = c, ++at_; }

    // Bytes written so far, what is still in the buffer counted.
    uint64_t written() const { return drained_ + static_cast<uint64_t>(at_ - stage_.data()); }

    // Sends out what is buffered. False (errno set) when any write failed.
    bool flush();
    bool failed() const;

    static constexpr size_t kRoom = 1 << 16;   // the most one reserve may ask for

private:
    void drain();
    void send();
    void write_out(const char* from, size_t size);
    void wait_idle(std::unique_lock<std::mutex>& lock);
    void write_buffers();

    static constexpr int kBuffers = 4;

    int fd_;
    std::vector<char> stage_;
    char* at_;
    char* end_;
    uint64_t drained_ = 0;   // bytes moved from the stage
    std::vector<char> buffer_[kBuffers];
    int current_ = 0;        // the buffer being filled
    size_t filled_ = 0;      // of it

    // The writer thread and the buffers handed to it: `queued_` of them
    // from `oldest_` on, the one it is writing included.
    std::thread writer_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    size_t sizes_[kBuffers] = {};
    int oldest_ = 0;
    int queued_ = 0;
    bool stop_ = false;
    bool failed_ = false;
    int error_ = 0;
};
