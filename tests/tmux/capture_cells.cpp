// Reads what `tmux capture-pane -p -e` prints (text with the SGR sequences
// and charset shifts tmux holds for the cells) and prints, for each cell
// named on the command line as ROW,COL, one line:
//   <character> fg=<colour> bg=<colour> <attributes>
// the character as UTF-8, or "acs:<key>" for one of the terminal's
// line-drawing set; a colour as "default", "ansi<N>" (0-15), "c<N>" (the
// 256-colour palette) or "#rrggbb"; attributes "bold", "reverse", "blink"
// joined by "+", or "plain". The tmux tests compare these with the cells the
// screen should have.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Style {
    std::string fg = "default", bg = "default";
    bool bold = false, reverse = false, blink = false, acs = false;
};

struct Shown {
    std::string ch;
    Style style;
};

std::string hex_colour(int r, int g, int b) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r & 0xFF, g & 0xFF, b & 0xFF);
    return text;
}

// Applies one SGR parameter list ("0;1;38;5;130" or "38:2::170:85:0").
void apply_sgr(Style& s, const std::string& params) {
    std::vector<int> p;
    std::string number;
    for (char c : params + ";") {
        if (c == ';' || c == ':') {
            p.push_back(number.empty() ? -1 : std::stoi(number));
            number.clear();
        } else {
            number += c;
        }
    }
    for (size_t i = 0; i < p.size(); ++i) {
        const int v = p[i] < 0 ? 0 : p[i];
        auto extended = [&](std::string& target) {
            if (i + 2 < p.size() && p[i + 1] == 5) {
                target = "c" + std::to_string(p[i + 2]);
                i += 2;
            } else if (i + 1 < p.size() && p[i + 1] == 2) {
                size_t at = i + 2;
                if (p.size() >= at + 4 && params.find("::") != std::string::npos) ++at;   // colon form: colour space id
                if (at + 2 < p.size()) target = hex_colour(p[at], p[at + 1], p[at + 2]);
                i = at + 2;
            }
        };
        if (v == 0) s = Style{.acs = s.acs};
        else if (v == 1) s.bold = true;
        else if (v == 5) s.blink = true;
        else if (v == 7) s.reverse = true;
        else if (v == 22) s.bold = false;
        else if (v == 25) s.blink = false;
        else if (v == 27) s.reverse = false;
        else if (v >= 30 && v <= 37) s.fg = "ansi" + std::to_string(v - 30);
        else if (v == 38) extended(s.fg);
        else if (v == 39) s.fg = "default";
        else if (v >= 40 && v <= 47) s.bg = "ansi" + std::to_string(v - 40);
        else if (v == 48) extended(s.bg);
        else if (v == 49) s.bg = "default";
        else if (v >= 90 && v <= 97) s.fg = "ansi" + std::to_string(v - 90 + 8);
        else if (v >= 100 && v <= 107) s.bg = "ansi" + std::to_string(v - 100 + 8);
    }
}

std::vector<Shown> parse_line(const std::string& line, Style& s) {
    std::vector<Shown> cells;
    for (size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
            size_t end = i + 2;
            while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
            if (end < line.size() && line[end] == 'm') apply_sgr(s, line.substr(i + 2, end - i - 2));
            i = end + 1;
        } else if (c == 0x1B && i + 2 < line.size() && line[i + 1] == '(') {
            s.acs = line[i + 2] == '0';
            i += 3;
        } else if (c == 0x0E || c == 0x0F) {
            s.acs = c == 0x0E;
            ++i;
        } else {
            size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            cells.push_back({(s.acs ? "acs:" : "") + line.substr(i, n), s});
            i += n;
        }
    }
    return cells;
}

std::string attributes(const Style& s) {
    std::string out;
    for (auto [on, name] : {std::pair{s.bold, "bold"}, {s.reverse, "reverse"}, {s.blink, "blink"}})
        if (on) out += (out.empty() ? "" : "+") + std::string(name);
    return out.empty() ? "plain" : out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::vector<Shown>> screen;
    std::string line;
    Style style;   // tmux carries the attributes over from one line to the next
    while (std::getline(std::cin, line)) screen.push_back(parse_line(line, style));
    for (int a = 1; a < argc; ++a) {
        int row = -1, col = -1;
        char comma = 0;
        std::istringstream(argv[a]) >> row >> comma >> col;
        if (row < 0 || col < 0 || static_cast<size_t>(row) >= screen.size() ||
            static_cast<size_t>(col) >= screen[row].size()) {
            std::cout << "none\n";
            continue;
        }
        const Shown& cell = screen[row][col];
        std::cout << cell.ch << " fg=" << cell.style.fg << " bg=" << cell.style.bg << " " << attributes(cell.style)
                  << "\n";
    }
}
