// Prints a help file's index and pages for checking by hand:
//   help_dump FILE
// Text is shown as UTF-8; references appear as ^name^ with "(missing)" after
// those that name no category, escape sequences as \e with hex arguments,
// other control bytes as \xHH.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "help/help_file.h"
#include "kit/cp437.h"

namespace {

std::string hex(unsigned char b) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", b);
    return buffer;
}

std::string shown(const std::string& line, HelpFile& file) {
    std::string out, name;
    bool in_reference = false;
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(line[i]);
        if (b == '\r' || b == '\n') continue;
        if (b == 0x1B) {
            out += "\\e";
            if (i + 1 >= line.size()) continue;
            char letter = line[++i];
            out += letter;
            size_t args = std::string_view("ABFCR").find(letter) != std::string_view::npos ? 1 : letter == 'D' ? 2 : 0;
            if (letter == 'E' && i + 1 < line.size()) out += line[++i];
            for (size_t a = 0; a < args && i + 1 < line.size(); ++a) out += hex(static_cast<unsigned char>(line[++i]));
            continue;
        }
        if (b == '^' && i + 1 < line.size() && line[i + 1] == '^') {
            out += "^^";
            ++i;
            continue;
        }
        if (b == '^') {
            out += '^';
            if (in_reference && !file.find(name)) out += "(missing)";
            in_reference = !in_reference;
            name.clear();
            continue;
        }
        if (in_reference) name.push_back(static_cast<char>(b));
        out += b < 0x20 ? "\\x" + hex(b) : cp437_glyph_utf8(b);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: help_dump FILE\n";
        return 2;
    }
    HelpFile file;
    if (!file.open(argv[1])) {
        std::cerr << argv[1] << ": cannot be opened\n";
        return 1;
    }
    if (!file.index_valid()) {
        std::cerr << argv[1] << ": the first line does not begin with \"*I\"; no category can be found\n";
        return 1;
    }
    auto index = file.index();
    std::cout << "index: " << index.size() << " categories\n";
    for (const HelpCategory& c : index)
        std::cout << "  " << c.number << "  \"" << shown(c.name, file) << "\"  at offset " << c.offset << "\n";
    for (const HelpCategory& c : index) {
        std::optional<uint32_t> at = c.offset;
        for (int page = 1; at; ++page) {
            HelpPage p = file.read_page(*at);
            std::cout << "\n== category " << c.number << " \"" << shown(c.name, file) << "\", page " << page << " ("
                      << p.lines.size() << " lines)\n";
            for (const std::string& line : p.lines) std::cout << "| " << shown(line, file) << "\n";
            at = p.next;
        }
    }
    return 0;
}
