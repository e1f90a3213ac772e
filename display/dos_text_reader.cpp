#include "display/dos_text_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dosfs/dos_file.h"
#include "dosfs/text_scan.h"

DosTextReader::~DosTextReader() {
    if (fd_ >= 0) close(fd_);
}

bool DosTextReader::open(const std::string& path, Marker marker) {
    marker_ = marker;
    if (path == "-") {
        fd_ = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    } else {
        DosFile probe;   // the viewer's rules for what may be opened
        if (!probe.open(path, DosFile::Mode::read_binary, DosFile::regular_only | DosFile::no_wait)) return false;
        fd_ = fcntl(probe.fd(), F_DUPFD_CLOEXEC, 0);
    }
    return fd_ >= 0;
}

const uint8_t* DosTextReader::next_chunk(const uint8_t* p) {
    std::unique_ptr<Chunk>& next = spare_;
    read_chunk(*next);
    // The characters not yet scanned go right before the new ones.
    size_t kept = static_cast<size_t>(end_ - p);
    uint8_t* data = next->data();
    std::memmove(data - kept, p, kept);
    chunk_offset_ += static_cast<uint64_t>(end_ - data_);
    if (next->last) at_end_ = true, error_ = next->error;
    std::swap(chunk_, next);
    data_ = data;
    end_ = data + chunk_->size;
    return data - kept;
}

void DosTextReader::read_chunk(Chunk& chunk) {
    uint8_t* start = chunk.data();
    ssize_t n;
    do n = read(fd_, start, Chunk::kSize);
    while (n < 0 && errno == EINTR);
    chunk.size = 0;
    chunk.last = n <= 0;
    chunk.error = n < 0 ? errno : 0;
    chunk.marks[0][0] = chunk.marks[1][0] = 0;
    if (n <= 0) return;
    // A Ctrl-Z ends the file; CRs are dropped in place, a block at a time.
    uint8_t* last = start + n;
    if (auto* z = static_cast<uint8_t*>(std::memchr(start, text_scan::kCtrlZ, static_cast<size_t>(n)))) {
        last = z;
        chunk.last = true;
    }
    uint8_t* to = start;
    for (uint8_t* from = start; from < last;) {
        auto* cr = static_cast<uint8_t*>(std::memchr(from, '\r', static_cast<size_t>(last - from)));
        uint8_t* block_end = cr ? cr : last;
        if (to != from) std::memmove(to, from, static_cast<size_t>(block_end - from));
        to += block_end - from;
        from = cr ? cr + 1 : last;
    }
    chunk.size = static_cast<size_t>(to - start);
    // The words the marker sets, and the one after them (read past the
    // last by the caller), cleared of the chunk before.
    size_t words = chunk.size / 64 + 2;
    std::fill_n(chunk.marks[0].begin(), words, 0);
    std::fill_n(chunk.marks[1].begin(), words, 0);
    marker_(start, chunk.size, chunk.marks[0].data(), chunk.marks[1].data());
}
