#include "help/help_file.h"

#include <sys/stat.h>

#include <cctype>

#include "dosfs/dos_path.h"

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

uint32_t little_endian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

HelpCategory decode_record(const unsigned char* record) {
    HelpCategory c;
    c.number = static_cast<int16_t>(static_cast<uint16_t>(record[0] | record[1] << 8));
    const char* name = reinterpret_cast<const char*>(record + 2);
    size_t length = 0;
    while (length < kHelpNameSize && name[length] != '\0') ++length;
    c.name.assign(name, length);
    c.offset = little_endian32(record + 2 + kHelpNameSize);
    return c;
}

}  // namespace

bool is_help_marker(std::string_view line, char letter) {
    return line.size() >= 2 && line[0] == '*' && lower(line[1]) == lower(letter);
}

bool HelpFile::open(const std::string& path) {
    file_.reset(std::fopen(resolve_dos_path(path).c_str(), "rb"));
    struct stat st;
    if (file_ && (fstat(fileno(file_.get()), &st) != 0 || !S_ISREG(st.st_mode))) file_.reset();
    if (file_) check_index_line();
    return is_open();
}

void HelpFile::adopt(std::FILE* stream) {
    file_.reset(stream);
    if (file_) check_index_line();
}

void HelpFile::check_index_line() {
    index_start_.reset();
    std::string line;
    bool complete = false;
    if (std::fseek(file_.get(), 0, SEEK_SET) != 0 || !read_line(line, complete)) return;
    if (complete && line.back() == '\n' && is_help_marker(line, 'I')) index_start_ = static_cast<long>(line.size());
}

bool HelpFile::read_line(std::string& out, bool& complete) {
    out.clear();
    complete = true;
    std::FILE* f = file_.get();
    while (out.size() + 1 < kHelpLineLimit) {
        int c = std::getc(f);
        if (c == EOF) {
            complete = false;
            return !out.empty();
        }
        out.push_back(static_cast<char>(c));
        if (c == '\n') return true;
    }
    // A full piece: it met the end of the file when nothing follows it.
    int c = std::getc(f);
    if (c == EOF)
        complete = false;
    else
        std::ungetc(c, f);
    return true;
}

template <class Match>
std::optional<HelpCategory> HelpFile::find_first(Match match) {
    if (!file_ || !index_start_ || std::fseek(file_.get(), *index_start_, SEEK_SET) != 0) return std::nullopt;
    unsigned char record[kHelpRecordSize];
    while (std::fread(record, 1, sizeof record, file_.get()) == sizeof record) {
        HelpCategory c = decode_record(record);
        if (c.offset == kHelpIndexEnd) break;
        if (match(c)) return c;
    }
    return std::nullopt;
}

std::optional<HelpCategory> HelpFile::find(int number) {
    return find_first([number](const HelpCategory& c) { return c.number == number; });
}

std::optional<HelpCategory> HelpFile::find(std::string_view name) {
    return find_first([name](const HelpCategory& c) { return same_name(c.name, name); });
}

std::vector<HelpCategory> HelpFile::index() {
    std::vector<HelpCategory> all;
    find_first([&all](const HelpCategory& c) {
        all.push_back(c);
        return false;
    });
    return all;
}

HelpPage HelpFile::read_page(uint32_t offset) {
    HelpPage page;
    if (!file_ || std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) return page;
    std::string line;
    bool complete = false;
    while (read_line(line, complete)) {
        if (!complete) break;  // a last line without a line end is not shown
        if (is_help_marker(line, 'E')) break;
        if (is_help_marker(line, 'P')) {
            long here = std::ftell(file_.get());
            if (here >= 0 && here <= static_cast<long>(UINT32_MAX)) page.next = static_cast<uint32_t>(here);
            break;
        }
        page.lines.push_back(line);
    }
    return page;
}
