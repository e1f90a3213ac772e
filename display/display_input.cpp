#include "display/display_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "display/display_scanner.h"
#include "dosfs/unnamed_file.h"
#include "kit/outside_text.h"

namespace {

constexpr size_t kHead = 1 << 16;   // bytes looked at to tell the dialect
constexpr size_t kSauce = 128;
constexpr size_t kBlock = 1 << 18;

// Reads up to `n` bytes at `offset` (-1: where the descriptor is).
ssize_t read_some(int fd, char* to, size_t n, off_t offset) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = offset < 0 ? ::read(fd, to + got, n - got) : ::pread(fd, to + got, n - got, offset + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

// A SAUCE record of character art at the end of a file: its file type, and
// whether it says iCE (flag bit 0: the blink bit is a bright background).
struct Sauce {
    int type;
    bool ice;
};
std::optional<Sauce> sauce_of(int fd, off_t size) {
    if (size < static_cast<off_t>(kSauce)) return std::nullopt;
    char record[kSauce];
    if (read_some(fd, record, kSauce, size - static_cast<off_t>(kSauce)) != static_cast<ssize_t>(kSauce))
        return std::nullopt;
    if (std::memcmp(record, "SAUCE00", 7) != 0 || record[94] != 1) return std::nullopt;   // data type 1: character
    return Sauce{static_cast<unsigned char>(record[95]), (record[105] & 1) != 0};
}

}  // namespace

DisplayInput::~DisplayInput() {
    if (converted_ >= 0) ::close(converted_);
}

bool DisplayInput::open(const std::string& path, std::optional<DisplayDialect> from, std::string& error) {
    path_ = path;
    if (path == "-") {
        if (from == DisplayDialect::board) return true;
        head_.resize(kHead);
        ssize_t n = read_some(STDIN_FILENO, head_.data(), kHead, -1);
        if (n < 0) {
            error = std::string("cannot read standard input: ") + std::strerror(errno);
            return false;
        }
        head_.resize(static_cast<size_t>(n));
        dialect_ = from.value_or(detect_dialect(head_));
        if (dialect_ == DisplayDialect::board) return true;
        struct stat st;
        if (fstat(STDIN_FILENO, &st) == 0) {
            identity_ = identity_of(st);
            if (S_ISREG(st.st_mode)) modified_ = static_cast<int64_t>(st.st_mtime);
            known_ = true;
        }
        std::string head = std::move(head_);
        head_.clear();
        return convert(STDIN_FILENO, head, error);
    }
    if (from == DisplayDialect::board) return true;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        return true;   // the scanner says why it cannot read it
    }
    std::string head(kHead, '\0');
    ssize_t n = read_some(fd, head.data(), kHead, 0);
    bool ok = n >= 0;
    if (ok) {
        head.resize(static_cast<size_t>(n));
        std::optional<Sauce> sauce = sauce_of(fd, st.st_size);
        dialect_ = from.value_or(detect_dialect(head, sauce ? std::optional<int>(sauce->type) : std::nullopt));
        ice_ = sauce && sauce->ice;
        if (dialect_ != DisplayDialect::board) {
            identity_ = identity_of(st);
            modified_ = static_cast<int64_t>(st.st_mtime);
            known_ = true;
            head_of_file_ = std::move(head);
            ok = convert(fd, {}, error);
            head_of_file_.clear();
        }
    } else {
        error = "cannot read " + path + ": " + std::strerror(errno);
    }
    ::close(fd);
    return ok;
}

namespace {

// Whether a file is UTF-8 text (a package's .utf8 or UTF-8 ANSI file), told
// from its first bytes as the board tells text from outside: valid UTF-8
// with characters outside ASCII that CP437 has. A sequence cut at the end
// of the bytes looked at does not count.
bool looks_utf8(std::string_view head) {
    for (int i = 0; i < 3 && !head.empty() && static_cast<unsigned char>(head.back()) >= 0x80; ++i)
        head.remove_suffix(1);
    return outside_encoding(head) == OutsideEncoding::utf8;
}

}  // namespace

bool DisplayInput::convert(int from_fd, std::string_view head, std::string& error) {
    converted_ = unnamed_temporary_file();
    if (converted_ < 0) {
        error = std::string("cannot convert ") + (path_ == "-" ? "standard input" : path_) +
                ": temporary file: " + std::strerror(errno);
        return false;
    }
    BoardTextWriter writer(converted_);
    std::unique_ptr<DialectReader> reader =
        make_dialect_reader(dialect_, writer, looks_utf8(head.empty() ? std::string_view(head_of_file_) : head));
    reader->feed(head);
    std::string block(kBlock, '\0');
    const bool is_file = path_ != "-";
    for (off_t at = 0;;) {
        ssize_t n = read_some(from_fd, block.data(), kBlock, is_file ? at : -1);
        if (n < 0) {
            error = "cannot read " + (is_file ? path_ : std::string("standard input")) + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        reader->feed(std::string_view(block.data(), static_cast<size_t>(n)));
        at += n;
    }
    reader->finish();
    return true;
}

bool DisplayInput::open_scanner(DisplayScanner& scanner, std::string& error) {
    if (converted_ >= 0) {
        if (!scanner.open("/proc/self/fd/" + std::to_string(converted_), error)) return false;
    } else {
        if (!scanner.open(path_, error)) return false;
        if (!head_.empty()) scanner.put_back(head_);
    }
    if (!known_) {
        identity_ = scanner.identity();
        modified_ = scanner.modification_time();
    }
    return true;
}
