#include "viewer/board_name.h"

#include "dosfs/dos_file.h"

namespace {
constexpr size_t kLineLimit = 80;   // 79 characters a read, as the program reads VARNOK.CFG
constexpr int kNameLine = 3;
}  // namespace

std::optional<std::string> board_name_beside(const std::string& display_file) {
    size_t slash = display_file.rfind('/');
    std::string dir = slash == std::string::npos ? "" : display_file.substr(0, slash + 1);
    DosFile file;
    if (!file.open(dir + "VARNOK.CFG", DosFile::Mode::read)) return std::nullopt;
    std::string line;
    for (int n = 1; n <= kNameLine; ++n)
        if (!file.read_line(line, kLineLimit)) return std::nullopt;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // Text after a NUL byte is not part of the name, as in a C string.
    if (size_t nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
    return line;
}
