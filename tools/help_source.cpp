#include "help_source.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>

#include "kit/cp437.h"

namespace {

constexpr int kMaxPageLines = 16;
constexpr int kMaxLineColumns = 61;
constexpr size_t kMaxLineBytes = 77;  // with CR LF, one read of 79 bytes
constexpr size_t kMaxNameBytes = 29;
constexpr size_t kMaxReferences = 30;
constexpr uint8_t kEsc = 0x1B;

std::string where(const std::string& file, int line) { return file + ":" + std::to_string(line) + ": "; }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// How many argument bytes follow an escape letter; -1 for no such letter.
int escape_arguments(char letter) {
    switch (letter) {
        case 'A':
        case 'B':
        case 'F':
        case 'C':
        case 'R':
        case 'E': return 1;
        case 'D': return 2;
        case '+':
        case '-':
        case 'I':
        case 'L':
        case 'X': return 0;
        default: return -1;
    }
}

// Turns one text line of the source into help file bytes.
bool encode_line(const std::string& text, std::string& out, std::string& error) {
    out.clear();
    size_t plain_start = 0;
    auto flush_plain = [&](size_t end) {
        std::string_view plain(text.data() + plain_start, end - plain_start);
        std::string bytes = cp437(plain);
        if (std::count(bytes.begin(), bytes.end(), '?') != std::count(plain.begin(), plain.end(), '?')) {
            error = "a character that code page 437 does not have";
            return false;
        }
        out += bytes;
        return true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size() || text[i + 1] != 'e') continue;
        if (!flush_plain(i)) return false;
        size_t at = i + 2;
        char letter = at < text.size() ? text[at] : '\0';
        int args = escape_arguments(letter);
        if (args < 0) {
            error = "\"\\e\" must be followed by A, B, F, +, -, I, L, X, C, R, D or E";
            return false;
        }
        out.push_back(static_cast<char>(kEsc));
        out.push_back(letter);
        if (letter == 'E') {
            char what = at + 1 < text.size() ? text[at + 1] : '\0';
            if (what != 'L' && what != 'S' && what != 'W') {
                error = "\"\\eE\" must be followed by L, S or W";
                return false;
            }
            out.push_back(what);
            i = at + 1;
        } else {
            for (int a = 0; a < args; ++a) {
                size_t h = at + 1 + 2 * a;
                int hi = h < text.size() ? hex_value(text[h]) : -1,
                    lo = h + 1 < text.size() ? hex_value(text[h + 1]) : -1;
                if (hi < 0 || lo < 0) {
                    error = std::string("\"\\e") + letter + "\" needs " + std::to_string(args) +
                            " byte(s) as two hex digits each";
                    return false;
                }
                out.push_back(static_cast<char>(hi * 16 + lo));
            }
            i = at + 2 * args;
        }
        plain_start = i + 1;
    }
    return flush_plain(text.size());
}

struct LineShape {
    int columns = 0;  // the widest column the line reaches
    std::vector<std::string> references;
    bool reference_open = false;
};

// What a line shows, the way the help window writes it.
LineShape shape_of(const std::string& bytes) {
    LineShape shape;
    int col = 0;
    std::string name;
    auto advance = [&](int n) { shape.columns = std::max(shape.columns, col += n); };
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (static_cast<uint8_t>(c) == kEsc) {
            // Lines come from encode_line, so every sequence is complete.
            char letter = bytes[i + 1];
            int args = escape_arguments(letter);
            if (letter == 'C') col = static_cast<uint8_t>(bytes[i + 2]);
            if (letter == 'D') {
                for (int n = 0; n < static_cast<uint8_t>(bytes[i + 3]); ++n) name.push_back(bytes[i + 2]);
                advance(static_cast<uint8_t>(bytes[i + 3]));
            }
            i += 1 + args;
        } else if (c == '^' && i + 1 < bytes.size() && bytes[i + 1] == '^') {
            name.push_back('^');
            advance(1);
            ++i;
        } else if (c == '^') {
            if (shape.reference_open) shape.references.push_back(trim(name));
            shape.reference_open = !shape.reference_open;
            name.clear();
        } else {
            name.push_back(c);
            advance(c == '\t' ? 8 - col % 8 : 1);
        }
    }
    return shape;
}

void check_page(const SourceCategory& category, const SourcePage& page, size_t page_index,
                const std::vector<std::string>& names, const std::string& file, std::vector<std::string>& errors) {
    std::string which = "page " + std::to_string(page_index + 1) + " of category " + std::to_string(category.number);
    if (page.lines.size() > kMaxPageLines)
        errors.push_back(where(file, page.line_number) + which + " has " + std::to_string(page.lines.size()) +
                         " lines; the help window shows " + std::to_string(kMaxPageLines));
    size_t references = 0;
    for (const SourceLine& line : page.lines) {
        std::string at = where(file, line.line_number);
        LineShape shape = shape_of(line.bytes);
        if (shape.columns > kMaxLineColumns)
            errors.push_back(at + "the line shows " + std::to_string(shape.columns) + " characters; at most " +
                             std::to_string(kMaxLineColumns) + " fit");
        if (line.bytes.size() > kMaxLineBytes)
            errors.push_back(at + "the line takes " + std::to_string(line.bytes.size()) + " bytes; at most " +
                             std::to_string(kMaxLineBytes) + " are read as one line");
        if (line.bytes.size() >= 2 && line.bytes[0] == '*' &&
            std::string_view("pPeEiI").find(line.bytes[1]) != std::string_view::npos)
            errors.push_back(at + "a text line must not begin with \"*P\", \"*E\" or \"*I\"");
        if (shape.reference_open) errors.push_back(at + "a reference is left open (a caret without its partner)");
        for (const std::string& ref : shape.references)
            if (std::find(names.begin(), names.end(), lower(ref)) == names.end())
                errors.push_back(at + "the reference \"" + ref + "\" names no category");
        references += shape.references.size();
    }
    if (references > kMaxReferences)
        errors.push_back(where(file, page.line_number) + which + " has " + std::to_string(references) +
                         " references; at most " + std::to_string(kMaxReferences) + " can be selected");
}

void put_le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

void put_record(std::string& out, int number, const std::string& name, uint32_t offset) {
    put_le(out, static_cast<uint16_t>(number), 2);
    std::string field = name;
    field.resize(30, '\0');
    out += field;
    put_le(out, offset, 4);
}

}  // namespace

HelpSource parse_help_source(const std::string& text, const std::string& file) {
    HelpSource source;
    std::istringstream in(text);
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string at = where(file, number);
        if (raw.starts_with("@#")) continue;
        if (raw.starts_with("@category")) {
            std::istringstream words(raw.substr(9));
            long n = 0;
            std::string name;
            if (!(words >> n) || n < INT16_MIN || n > INT16_MAX || (std::getline(words, name), trim(name).empty())) {
                source.errors.push_back(at + "expected \"@category <number -32768..32767> <name>\"");
                continue;
            }
            source.categories.push_back({number, static_cast<int>(n), cp437(trim(name)), {{number, {}}}});
            continue;
        }
        if (trim(raw) == "@page") {
            if (source.categories.empty())
                source.errors.push_back(at + "\"@page\" before the first \"@category\"");
            else
                source.categories.back().pages.push_back({number, {}});
            continue;
        }
        if (raw.starts_with("@@"))
            raw.erase(0, 1);
        else if (raw.starts_with("@")) {
            source.errors.push_back(at + "unknown directive (write \"@@\" for a line that begins with \"@\")");
            continue;
        }
        size_t end = raw.find_last_not_of(" \t");
        raw.resize(end == std::string::npos ? 0 : end + 1);
        if (source.categories.empty()) {
            if (!raw.empty()) source.errors.push_back(at + "text before the first \"@category\"");
            continue;
        }
        std::string bytes, error;
        if (!encode_line(raw, bytes, error)) source.errors.push_back(at + error);
        source.categories.back().pages.back().lines.push_back({number, bytes});
    }
    for (SourceCategory& c : source.categories)
        for (SourcePage& p : c.pages)
            while (!p.lines.empty() && p.lines.back().bytes.empty()) p.lines.pop_back();
    return source;
}

void check_help_source(HelpSource& source, const std::string& file) {
    std::vector<std::string> names;
    std::vector<int> numbers;
    for (const SourceCategory& c : source.categories) {
        std::string at = where(file, c.line_number);
        if (c.name.size() > kMaxNameBytes)
            source.errors.push_back(at + "the name \"" + c.name + "\" is longer than " + std::to_string(kMaxNameBytes) +
                                    " characters");
        if (std::find(numbers.begin(), numbers.end(), c.number) != numbers.end())
            source.errors.push_back(at + "category number " + std::to_string(c.number) + " is used twice");
        if (std::find(names.begin(), names.end(), lower(c.name)) != names.end())
            source.errors.push_back(at + "the name \"" + c.name + "\" is used twice (case does not count)");
        numbers.push_back(c.number);
        names.push_back(lower(c.name));
    }
    if (std::find(numbers.begin(), numbers.end(), 1) == numbers.end())
        source.errors.push_back(file + ": no category 1, which the help key always shows");
    for (const SourceCategory& c : source.categories)
        for (size_t p = 0; p < c.pages.size(); ++p) check_page(c, c.pages[p], p, names, file, source.errors);
}

std::string help_file_image(const HelpSource& source) {
    const std::string index_line = "*I\r\n";
    std::string index, texts;
    uint32_t first_text = static_cast<uint32_t>(index_line.size() + 36 * (source.categories.size() + 1));
    for (const SourceCategory& c : source.categories) {
        put_record(index, c.number, c.name, first_text + static_cast<uint32_t>(texts.size()));
        for (size_t p = 0; p < c.pages.size(); ++p) {
            if (p > 0) texts += "*P\r\n";
            for (const SourceLine& line : c.pages[p].lines) texts += line.bytes + "\r\n";
        }
        texts += "*E\r\n";
    }
    put_record(index, 0, "", 0xFFFFFFFF);
    return index_line + index + texts;
}
