// A display file's characters as DOS text mode reads them (CRs dropped, a
// Ctrl-Z ends the file), with the caller's marks (two bits for each
// character, which its Marker sets) made once for each chunk read. The
// bytes come in chunks of 256 KiB, each read once and never copied again
// but for the few at a chunk's end that a look-ahead needs beside those of
// the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DosTextReader {
public:
    // The most look-ahead fetch() can be asked for.
    static constexpr size_t kMostAhead = 64;
    // Bytes past end() that may be read (their values are no characters of
    // the file): a caller's whole loads need not stop at the end.
    static constexpr size_t kReadablePast = 64;

    DosTextReader() = default;
    ~DosTextReader();
    DosTextReader(const DosTextReader&) = delete;
    DosTextReader& operator=(const DosTextReader&) = delete;

    // Sets the bits of the `n` characters from `chars` on in two planes
    // (bit i of a plane for chars[i], none past the n): what each plane
    // means is the caller's. Where a character's bit depends on the one
    // after it, the last one's must say what holds whatever follows.
    using Marker = void (*)(const uint8_t* chars, size_t n, uint64_t* first, uint64_t* second);

    // Opens `path` by the viewer's rules ("-" is standard input, read once
    // front to back), each chunk to be marked by `marker`.
    // False (errno set) when it cannot.
    bool open(const std::string& path, Marker marker);

    // The characters from `p` (the read position, between the last fetch's
    // result and end()) on, where they are now: at least `n` (at most
    // kMostAhead) of them unless the file ends first. The caller keeps the
    // read position itself, in a register rather than here.
    const uint8_t* fetch(const uint8_t* p, size_t n) {
        while (static_cast<size_t>(end_ - p) < n && !at_end_) p = next_chunk(p);
        return p;
    }
    const uint8_t* end() const { return end_; }
    // The characters of the chunk being read, from the first; those before
    // it (from the chunk before) have no marks.
    const uint8_t* chunk_start() const { return data_; }
    // Plane 0 or 1 of the chunk's marks: bit i for chunk_start()[i], a
    // word of 0 past the last.
    const uint64_t* marks(int plane) const { return chunk_->marks[plane].data(); }

    // How many characters of the file come before `p`.
    uint64_t offset(const uint8_t* p) const { return chunk_offset_ + static_cast<uint64_t>(p - data_); }

    // A read failed (errno kept): what was read is not the whole file.
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    struct Chunk {
        static constexpr size_t kSize = 1 << 18;
        // kMostAhead bytes of room before the characters, for the last ones
        // of the chunk before, and kReadablePast after the most there are.
        std::vector<uint8_t> bytes = std::vector<uint8_t>(kMostAhead + kSize + kReadablePast);
        std::vector<uint64_t> marks[2] = {std::vector<uint64_t>(kSize / 64 + 2), std::vector<uint64_t>(kSize / 64 + 2)};
        size_t size = 0;   // characters, from bytes[kMostAhead] on
        bool last = false;
        int error = 0;
        uint8_t* data() { return bytes.data() + kMostAhead; }
    };

    const uint8_t* next_chunk(const uint8_t* p);
    void read_chunk(Chunk& chunk);

    int fd_ = -1;
    Marker marker_ = nullptr;
    // The chunk being scanned (an empty one before the first), and the one
    // the next read goes to.
    std::unique_ptr<Chunk> chunk_ = std::make_unique<Chunk>();
    std::unique_ptr<Chunk> spare_ = std::make_unique<Chunk>();
    const uint8_t* data_ = chunk_->data();
    const uint8_t* end_ = data_;
    uint64_t chunk_offset_ = 0;   // characters before data_
    bool at_end_ = false;
    int error_ = 0;
};
