#include "display/board_text_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {
constexpr size_t kFlushAt = 1 << 16;
}  // namespace

void BoardTextWriter::put(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushAt) flush();
}

void BoardTextWriter::put_colour(uint8_t a) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char code[4] = {'@', kHex[a >> 4], kHex[a & 15], '@'};
    put(std::string_view(code, 4));
    written_ = a;
}

void BoardTextWriter::text(uint8_t ch) {
    if (written_ != attr_) put_colour(attr_);
    if (ch == '\n' || ch == '\r' || ch == '\t' || ch == 0x1A) ch = '?';
    const char c = static_cast<char>(ch);
    put(std::string_view(&c, 1));
    if (ch == '@') put_colour(attr_);   // breaks "@0F@", "@CLS@" and the rest of the text up
}

void BoardTextWriter::flush() {
    for (size_t at = 0; at < buffer_.size();) {
        ssize_t n = ::write(fd_, buffer_.data() + at, buffer_.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw std::runtime_error(std::string("cannot write the converted display file: ") +
                                     std::strerror(n == 0 ? EIO : errno));
        at += static_cast<size_t>(n);
    }
    buffer_.clear();
}
