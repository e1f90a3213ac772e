#include "exports/ansi_export.h"

#include <array>
#include <ctime>

#include "kit/cp437.h"
#include "kit/outside_text.h"
#include "kit/pc_colours.h"
#include "exports/export_rows.h"
#include "exports/sauce_record.h"

namespace {


constexpr std::string_view kReset = "\x1b[0m";
constexpr size_t kSgrMost = 24;      // "\x1b[0;5;1;37;47m" and the UTF-8 forms fit
constexpr size_t kGlyphMost = 3;     // a CP437 glyph in UTF-8

struct Piece {
    char bytes[kSgrMost];
    uint8_t size;
};

Piece piece_of(const std::string& s) {
    Piece p{};
    s.copy(p.bytes, kSgrMost);
    p.size = static_cast<uint8_t>(s.size());
    return p;
}

// The SGR sequence that sets a PC attribute, from a reset: in CP437 bright
// foregrounds are bold (1) as DOS ANSI drivers show them, in UTF-8 the
// bright colours 90 to 97; the blink bit is 5, or with `ice` in UTF-8 a
// bright background 100 to 107.
std::string sgr_for(uint8_t attr, AnsiCharset charset, bool ice) {
    int fg = foreground_of(attr), bg = background_of(attr);
    bool bright_background = blinks(attr) && ice && charset == AnsiCharset::utf8;
    std::string s = "\x1b[0";
    if (blinks(attr) && !bright_background) s += ";5";
    if (charset == AnsiCharset::cp437) {
        if (fg & 8) s += ";1";
        s += ";" + std::to_string(30 + kAnsiColourOrder[fg & 7]);
    } else {
        s += ";" + std::to_string((fg & 8 ? 90 : 30) + kAnsiColourOrder[fg & 7]);
    }
    s += ";" + std::to_string((bright_background ? 100 : 40) + kAnsiColourOrder[bg]) + "m";
    return s;
}

NewsDate today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

class AnsiExport final : public ExportSink {
public:
    // `breaks`: the characters of the text that start a code of the board
    // that shows the art; each is followed by the attribute's SGR again,
    // which changes nothing and splits the text the board looks for codes in.
    AnsiExport(const ExportContext& context, ExportOutput& out, std::string_view breaks = {})
        : out_(out),
          breaks_(breaks),
          charset_(context.options.utf8 ? AnsiCharset::utf8 : AnsiCharset::cp437),
          ice_(context.options.ice),
          sauce_(context.options.sauce.value_or(charset_ == AnsiCharset::cp437)),
          title_(context.board_name.value_or(outside_text_to_cp437(context.title))),
          plain_high_(charset_ == AnsiCharset::utf8 ? 0x7E : 0xFF) {
        changed_ = ByteSet::outside(plain_low_, plain_high_, "\x7F");
        for (int a = 0; a < 256; ++a) sgr_[a] = piece_of(sgr_for(static_cast<uint8_t>(a), charset_, ice_));
        for (int b = 0; b < 256; ++b) {
            std::string g;
            if (charset_ == AnsiCharset::utf8) g = cp437_glyph_utf8(static_cast<unsigned char>(b));
            // ESC, BEL, Ctrl-Z and the rest would act on the terminal or end
            // the file early in a DOS viewer.
            else g = b == 0 ? " " : (b < 0x20 || b == 0x7F) ? "?" : std::string(1, static_cast<char>(b));
            glyph_[b] = piece_of(g);
        }
    }

    void row(const ScreenRow& cells) override {
        RowParts row;
        split_row(cells, row);
        const int width = row.width;
        char* p = out_.reserve(kScreenCols * (2 * kSgrMost + 4) + 32);   // whole-piece copies run past a piece
        // Most runs hold no byte that changes on the way out: they are copied.
        const ColumnBits changed = chars_in(row, changed_);
        const ColumnBits code_starts = breaks_.empty() ? ColumnBits{} : chars_are(row, breaks_);
        for (int col = 0; col < width;) {
            int end = row.run_end(col);
            const Piece& s = sgr_[row.attrs[col]];
            std::memcpy(p, s.bytes, kSgrMost);
            p += s.size;
            if (code_starts.any(col, end)) {
                for (int c = col; c < end; ++c) {
                    const Piece& g = glyph_[row.chars[c]];
                    std::memcpy(p, g.bytes, 4);
                    p += g.size;
                    if (breaks_.find(static_cast<char>(row.chars[c])) != std::string_view::npos) {
                        std::memcpy(p, s.bytes, kSgrMost);
                        p += s.size;
                    }
                }
            } else if (!changed.any(col, end)) {
                std::memcpy(p, row.chars + col, static_cast<size_t>(end - col));
                p += end - col;
            } else {
                for (int c = col; c < end; ++c) {
                    const Piece& g = glyph_[row.chars[c]];
                    std::memcpy(p, g.bytes, 4);
                    p += g.size;
                }
            }
            col = end;
        }
        std::memcpy(p, kReset.data(), kReset.size());
        p += kReset.size();
        if (width < kScreenCols || charset_ == AnsiCharset::utf8) {
            *p++ = '\r';
            *p++ = '\n';
        }
        out_.commit(p);
    }

    void end(const ExportTotals& totals) override {
        if (!sauce_) return;
        SauceFields f;
        f.title = title_;
        f.date = totals.newest.value_or(today());
        uint64_t size = out_.written();
        f.file_size = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
        f.rows = totals.rows > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(totals.rows);
        f.ice = ice_;
        out_.write(sauce_record(f));
    }

private:
    ExportOutput& out_;
    std::string_view breaks_;
    AnsiCharset charset_;
    bool ice_;
    bool sauce_;
    std::string title_;
    // The bytes that go out as they are: in CP437 all but the control
    // bytes, in UTF-8 printable ASCII.
    uint8_t plain_low_ = 0x20;
    uint8_t plain_high_;
    ByteSet changed_;   // the bytes that do not go out as they are
    std::array<Piece, 256> sgr_;
    std::array<Piece, 256> glyph_;
};

}  // namespace

std::unique_ptr<ExportSink> make_ansi_export(const ExportContext& context, ExportOutput& out) {
    return std::make_unique<AnsiExport>(context, out);
}

// ENiGMA shows art as ANSI, and reads "%" and two capitals in it (with
// digits and "(args)" after them) as an MCI code: a view of a menu, shown
// as blanks, or a value such as the caller's name.
std::unique_ptr<ExportSink> make_enigma_export(const ExportContext& context, ExportOutput& out) {
    return std::make_unique<AnsiExport>(context, out, "%");
}

