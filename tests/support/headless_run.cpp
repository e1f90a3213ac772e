/*
 * Starts runs on headless devices and turns screen cells into values that tests can compare. Text
 * is compared as UTF-8, while positions and widths count cells, so expected rows are converted to
 * CP437 once to learn their width. Differences are gathered over all rows before the result is
 * returned.
 */
#include "support/headless_run.h"

#include <map>
#include <sstream>

#include "kit/cp437.h"

RunOutcome HeadlessRun::run(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(all, terminal, clock, speaker);
}

std::string screen_text(const ScreenModel& s, int row, int col, int width) {
    std::string out;
    // Cells past the right edge are left out, so text that would run over it comes back short and
    // does not match.
    for (int c = col; c < col + width && c < kScreenCols; ++c) out += cp437_glyph_utf8(s.cells[row][c].ch);
    return out;
}

std::vector<uint8_t> screen_attrs(const ScreenModel& s, int row, int col, int width) {
    std::vector<uint8_t> out;
    for (int c = col; c < col + width && c < kScreenCols; ++c) out.push_back(s.cells[row][c].attr);
    return out;
}

::testing::AssertionResult screen_matches(const ScreenModel& s, int top, int left, const std::vector<std::string>& rows,
                                          const std::vector<std::string>& attr_rows, const std::string& legend) {
    std::map<char, int> attrs;
    std::istringstream in(legend);
    std::string item;
    // Each item is a letter, an equals sign and a hexadecimal attribute: "b=5C" maps b to 92.
    while (in >> item)
        if (item.size() >= 3 && item[1] == '=') attrs[item[0]] = std::stoi(item.substr(2), nullptr, 16);
    std::ostringstream problems;
    for (size_t r = 0; r < rows.size(); ++r) {
        // One byte per cell: four shade characters take 12 bytes in UTF-8 but give a width of 4
        // here.
        std::string want = cp437(rows[r]);
        int row = top + static_cast<int>(r);
        std::string got = screen_text(s, row, left, static_cast<int>(want.size()));
        if (got != rows[r]) problems << "row " << row << ": want \"" << rows[r] << "\"\n         got  \"" << got << "\"\n";
        if (r < attr_rows.size()) {
            const std::string& a = attr_rows[r];
            for (size_t c = 0; c < a.size(); ++c) {
                if (a[c] == '.') continue;
                int col = left + static_cast<int>(c);
                int have = s.cells[row][col].attr;
                // A letter that the legend does not define counts as a mismatch, so a typing slip
                // in a test cannot pass unnoticed.
                if (!attrs.count(a[c]) || attrs[a[c]] != have) {
                    problems << "row " << row << " col " << col << ": attribute " << std::hex << have << std::dec
                             << ", want '" << a[c] << "'\n";
                    // One report per row is enough, as a wrong colour usually covers a whole
                    // stretch of cells.
                    break;
                }
            }
        }
    }
    std::string p = problems.str();
    if (p.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n" << p;
}
