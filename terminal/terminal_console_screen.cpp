/*
 * Saves the text screen of a Linux virtual console and gives it back. read_console_screen finds
 * the console's number, reads its device images and lets parse_console_screen check them and split
 * them into cells; the raw bytes and their path are kept beside the cells. write_console_screen
 * puts those bytes back unchanged, while console_screen_text redraws from the cells and so needs
 * no access to the device.
 */
#include "terminal/terminal_console_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cwchar>

#include "kit/cp437.h"

namespace {

constexpr size_t kHeader = 4;

// Reads a whole small device file; nothing when it cannot be opened.
std::optional<std::string> read_device(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[8192];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    close(fd);
    // n is 0 at end of file and negative on an error; a read that fails midway discards what came
    // before it.
    if (n < 0) return std::nullopt;
    return bytes;
}

// The number N of /dev/ttyN, the tty a virtual console is; 0 for any other.
int console_number(int tty_fd) {
    const char* name = ttyname(tty_fd);
    if (!name) return 0;
    const std::string_view path(name);
    constexpr std::string_view kPrefix = "/dev/tty";
    // /dev/tty alone has no number; /dev/ttyS0 passes the prefix and fails below at the S.
    if (!path.starts_with(kPrefix) || path.size() == kPrefix.size()) return 0;
    int n = 0;
    for (char c : path.substr(kPrefix.size())) {
        // Tested before the multiplication, so n stays at or below 1000 * 10 + 9 and cannot
        // overflow.
        if (c < '0' || c > '9' || n > 1000) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Control codes below 0x20 become a space, since sent as they are they could move the cursor and
// shift the row; so does a character the locale cannot encode, unless it is ASCII.
void append_character(std::string& out, char32_t ch) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const size_t n = ch < 0x20 ? static_cast<size_t>(-1) : std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state);
    if (n == static_cast<size_t>(-1)) out += ch < 0x80 && ch >= 0x20 ? static_cast<char>(ch) : ' ';
    else out.append(bytes, n);
}

}  // namespace

std::optional<ConsoleScreen> parse_console_screen(std::string_view vcsa, std::u32string_view unicode) {
    if (vcsa.size() < kHeader) return std::nullopt;
    ConsoleScreen screen;
    // Through unsigned char because plain char may be signed: 132 columns would then read as -124.
    screen.rows = static_cast<unsigned char>(vcsa[0]);
    screen.cols = static_cast<unsigned char>(vcsa[1]);
    screen.cursor_col = static_cast<unsigned char>(vcsa[2]);
    screen.cursor_row = static_cast<unsigned char>(vcsa[3]);
    const size_t count = static_cast<size_t>(screen.rows) * static_cast<size_t>(screen.cols);
    // 80 x 25 needs 4 + 2 * 2000 = 4004 bytes; this check keeps the loop below inside the image.
    if (count == 0 || vcsa.size() < kHeader + 2 * count) return std::nullopt;
    if (!unicode.empty() && unicode.size() < count) return std::nullopt;
    screen.cells.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const auto glyph = static_cast<unsigned char>(vcsa[kHeader + 2 * i]);
        screen.cells[i].ch = unicode.empty() ? cp437_to_unicode(glyph) : unicode[i];
        screen.cells[i].attr = static_cast<uint8_t>(vcsa[kHeader + 2 * i + 1]);
    }
    screen.memory = std::string(vcsa.substr(0, kHeader + 2 * count));
    return screen;
}

std::optional<ConsoleScreen> read_console_screen(int tty_fd) {
    const int n = console_number(tty_fd);
    if (n == 0) return std::nullopt;
    const std::string number = std::to_string(n);
    std::optional<std::string> vcsa = read_device("/dev/vcsa" + number);
    if (!vcsa) return std::nullopt;
    std::u32string unicode;
    // Without this image the string stays empty and parsing falls back to CP437; one with too few
    // characters makes parsing fail.
    if (std::optional<std::string> vcsu = read_device("/dev/vcsu" + number)) {
        unicode.resize(vcsu->size() / sizeof(char32_t));
        vcsu->copy(reinterpret_cast<char*>(unicode.data()), unicode.size() * sizeof(char32_t));
    }
    std::optional<ConsoleScreen> screen = parse_console_screen(*vcsa, unicode);
    if (screen) screen->memory_path = "/dev/vcsa" + number;
    return screen;
}

bool write_console_screen(const ConsoleScreen& screen) {
    if (screen.memory_path.empty()) return false;
    const int fd = open(screen.memory_path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // One write from offset 0 restores header and cells together; a short one counts as failure.
    const bool whole = pwrite(fd, screen.memory.data(), screen.memory.size(), 0) ==
                       static_cast<ssize_t>(screen.memory.size());
    close(fd);
    return whole;
}

std::string console_screen_text(const ConsoleScreen& screen, ColourDepth depth) {
    std::string out;
    for (int row = 0; row < screen.rows; ++row) {
        if (row > 0) out += "\r\n";
        // -1 equals no attribute byte, so each row opens with its own colours.
        int attr = -1;
        for (int col = 0; col < screen.cols; ++col) {
            const ConsoleScreen::Cell& c = screen.cells[static_cast<size_t>(row * screen.cols + col)];
            if (c.attr != attr && depth != ColourDepth::plain) out += sgr(style_of(c.attr, depth), depth);
            attr = c.attr;
            append_character(out, c.ch);
        }
    }
    if (depth != ColourDepth::plain) out += "\x1b[0m";
    return out;
}
