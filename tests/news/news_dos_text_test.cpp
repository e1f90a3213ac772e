// The DOS text reads that every newsletter pass goes through, on files far
// bigger than one read block: pieces must come out exactly as a reader that
// takes one character at a time would give them, wherever a CR, a line feed
// or a Ctrl-Z falls against the block boundaries.
#include <gtest/gtest.h>

#include <random>

#include "dosfs/dos_file.h"
#include "support/board.h"

namespace {

// The rule, one character at a time: CR dropped, Ctrl-Z the end, at most
// limit - 1 characters a piece, a line feed ends the piece and is kept.
std::vector<std::string> reference_pieces(const std::string& bytes, size_t limit) {
    std::vector<std::string> out;
    std::string piece;
    for (char c : bytes) {
        if (c == '\r') continue;
        if (c == 0x1A) break;
        piece += c;
        if (c == '\n' || piece.size() == limit - 1) {
            out.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) out.push_back(piece);
    return out;
}

std::vector<std::string> read_pieces(const std::string& path, size_t limit) {
    DosFile f;
    EXPECT_TRUE(f.open(path, DosFile::Mode::read));
    std::vector<std::string> out;
    std::string piece;
    while (f.read_line(piece, limit)) out.push_back(piece);
    return out;
}

std::string random_text(size_t size, unsigned seed, bool with_ctrl_z) {
    std::mt19937 random(seed);
    using namespace std::string_literals;
    const std::string alphabet = "abc \r\n\r\n\r\r\n\0\xB3"s;
    std::string text;
    while (text.size() < size) {
        size_t run = random() % 300;
        text.append(run, static_cast<char>('a' + random() % 26));
        text += alphabet[random() % alphabet.size()];
    }
    if (with_ctrl_z) text[size * 3 / 4] = 0x1A;
    return text;
}

TEST(DosTextReads, BigFilesComeInTheSamePiecesAsCharacterByCharacter) {
    TempBoard board;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::string bytes = random_text(300000, seed, seed % 2 == 0);
        board.write("f", bytes);
        for (size_t limit : {81u, 132u})
            EXPECT_EQ(read_pieces(board.path("f"), limit), reference_pieces(bytes, limit)) << "seed " << seed;
    }
}

TEST(DosTextReads, ACrLfSplitAcrossEveryBlockBoundaryIsOneLineEnd) {
    TempBoard board;
    // Lines of 130 characters and CR LF: some line end straddles each block
    // boundary somewhere in a file of this size.
    std::string line(130, 'x'), bytes;
    while (bytes.size() < 1000000) bytes += line + "\r\n";
    board.write("f", bytes);
    std::vector<std::string> pieces = read_pieces(board.path("f"), 132);
    ASSERT_EQ(pieces.size(), bytes.size() / 132);
    for (const auto& p : pieces) ASSERT_EQ(p, line + "\n");
}

}  // namespace
