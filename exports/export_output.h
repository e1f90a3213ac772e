// Where an export's bytes go: one buffer of its own in front of a
// descriptor, so that a billion cells go out in few system calls. Bytes are
// written as they are (the exports write their own CR LF). A failed write
// is kept: the export goes on harmlessly and the failure is reported at the
// end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class ExportOutput {
public:
    explicit ExportOutput(int fd);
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
    uint64_t written() const { return drained_ + static_cast<uint64_t>(at_ - buffer_.data()); }

    // Sends out what is buffered. False (errno set) when any write failed.
    bool flush();
    bool failed() const { return error_ != 0; }

    static constexpr size_t kRoom = 1 << 16;   // the most one reserve may ask for

private:
    // The buffer written out and emptied.
    void drain();

    int fd_;
    std::vector<char> buffer_;
    char* at_;
    char* end_;
    uint64_t drained_ = 0;   // bytes written out of the buffer (or failed to be)
    int error_ = 0;
};
