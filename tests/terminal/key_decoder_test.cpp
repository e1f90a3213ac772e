// The terminal key decoder: byte strings as terminals send them, in, PC key
// codes out.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "kit/key_codes.h"
#include "terminal/key_decoder.h"

namespace {

// Decodes everything, as if the escape delay had passed after the last byte.
std::vector<uint16_t> decode_all(std::string bytes, uint8_t erase = 0x7F) {
    std::vector<uint16_t> codes;
    // The view points into the by-value parameter, which lives until the return, so taking keys
    // off the front copies no bytes.
    std::string_view rest = bytes;
    // Each turn takes one key off the front. Passing true says that nothing more is coming, so a
    // prefix such as a lone ESC has to be settled now instead of waited on.
    while (!rest.empty()) {
        DecodedKey k = decode_key(rest, true, erase);
        // A length of 0 would loop for ever here, and one past the end would make remove_prefix
        // undefined. The break also returns the codes found so far.
        if (k.length == 0 || k.length > rest.size()) {
            ADD_FAILURE() << "decoder took " << k.length << " of " << rest.size() << " bytes";
            break;
        }
        // A length without a code means bytes used up that stand for no key, which is how dropped
        // sequences leave no trace in the result.
        if (k.code) codes.push_back(*k.code);
        rest.remove_prefix(k.length);
    }
    return codes;
}

// The input is a std::string so that it can hold a NUL byte; the Ctrl-@ row passes its length of 3
// for that reason.
struct Case {
    const char* what;
    std::string bytes;
    std::vector<uint16_t> codes;
};

// GoogleTest finds this by argument-dependent lookup and prints the label of a failing case in
// place of its raw contents.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// In the literal codes for characters the low byte is the character and the high byte tells the
// key: "a" is 0x1E61, with 0x61 below. The Alt codes have a low byte of 0, as in 0x7800 for Alt-1.
// Some strings are split, as in "\x1b" "1", because a hex escape takes in every hex digit after it
// and would swallow the 1.
const Case kCases[] = {
    // Plain characters and control characters.
    {"printable", "aZ 5~", {0x1E61, 0x2C5A, 0x3920, 0x0635, 0x297E}},
    {"Enter is CR", "\r", {key::enter}},
    {"Ctrl-Enter and Ctrl-J send LF", "\n", {key::ctrl_enter}},
    {"Backspace sends DEL", "\x7f", {key::backspace}},
    {"Ctrl-Backspace sends Ctrl-H", "\x08", {key::ctrl_backspace}},
    {"Tab", "\t", {key::tab}},
    {"editor Ctrl letters", "\x14\x15\x19\x12", {key::ctrl_t, key::ctrl_u, key::ctrl_y, key::ctrl_r}},
    {"flow control letters", "\x13\x11", {0x1F13, 0x1011}},
    {"Ctrl-A, Ctrl-Z, Ctrl-@", std::string("\x01\x1a\x00", 3), {0x1E01, 0x2C1A, 0x0300}},
    // ESC and Alt.
    {"lone ESC", "\x1b", {key::esc}},
    {"Alt-x", "\x1bx", {key::alt_x}},
    {"Alt-X with Shift or Caps Lock", "\x1bX", {key::alt_x}},
    {"Alt digits and letters", "\x1b" "1\x1b=\x1bq", {0x7800, 0x8300, 0x1000}},
    {"Alt-Backspace, Alt-Enter", "\x1b\x7f\x1b\r", {0x0E00, 0x1C00}},
    {"ESC ESC is two ESCs", "\x1b\x1b", {key::esc, key::esc}},
    {"ESC then an arrow", "\x1b\x1b[A", {key::esc, key::up}},
    {"Alt-[ and Alt-O typed alone", "\x1b[", {0x1A00}},
    {"Alt-O typed alone", "\x1bO", {0x1800}},
    // Cursor keys, normal and application mode.
    {"arrows CSI", "\x1b[A\x1b[B\x1b[D\x1b[C", {key::up, key::down, key::left, key::right}},
    {"arrows SS3", "\x1bOA\x1bOB\x1bOD\x1bOC", {key::up, key::down, key::left, key::right}},
    {"Home/End xterm", "\x1b[H\x1b[F\x1bOH\x1bOF", {key::home, key::end, key::home, key::end}},
    {"Home/End vt220 (Linux console, tmux, screen)", "\x1b[1~\x1b[4~", {key::home, key::end}},
    {"Home/End rxvt", "\x1b[7~\x1b[8~", {key::home, key::end}},
    {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {key::ins, key::del, key::pgup, key::pgdn}},
    // Modified cursor keys.
    {"Ctrl-arrows xterm", "\x1b[1;5D\x1b[1;5C", {key::ctrl_left, key::ctrl_right}},
    {"Ctrl-Home/End xterm", "\x1b[1;5H\x1b[1;5F", {key::ctrl_home, key::ctrl_end}},
    {"Ctrl-Home/End vt220 with modifier", "\x1b[1;5~\x1b[4;5~", {key::ctrl_home, key::ctrl_end}},
    {"Ctrl-arrows rxvt", "\x1bOd\x1bOc", {key::ctrl_left, key::ctrl_right}},
    {"Ctrl-Home/End rxvt", "\x1b[7^\x1b[8^", {key::ctrl_home, key::ctrl_end}},
    {"Ctrl-arrows older xterm SS3", "\x1bO5D\x1bO5C", {key::ctrl_left, key::ctrl_right}},
    {"Shift-arrows are arrows", "\x1b[1;2A\x1b[a", {key::up, key::up}},
    {"Alt-Up, Ctrl-PgDn", "\x1b[1;3A\x1b[6;5~", {0x9800, 0x7600}},
    {"Shift-Tab", "\x1b[Z", {key::shift_tab}},
    // Function keys.
    {"F1-F4 xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {key::f1, 0x3C00, 0x3D00, key::f4}},
    {"F1-F5 Linux console", "\x1b[[A\x1b[[D\x1b[[E", {key::f1, key::f4, 0x3F00}},
    {"F1-F4 vt220 numbers (rxvt, PuTTY)", "\x1b[11~\x1b[14~", {key::f1, key::f4}},
    {"F5-F12", "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {0x3F00, 0x4000, 0x4400, 0x8500, 0x8600}},
    {"Shift-F1, Ctrl-F4, Alt-F12", "\x1b[1;2P\x1b[1;5S\x1b[24;3~", {0x5400, 0x6100, 0x8C00}},
    {"keypad Enter", "\x1bOM", {key::enter}},
    // xterm modifyOtherKeys and the CSI u form.
    {"Ctrl-Enter modifyOtherKeys", "\x1b[27;5;13~", {key::ctrl_enter}},
    {"Ctrl-Enter CSI u", "\x1b[13;5u", {key::ctrl_enter}},
    {"Ctrl-Backspace CSI u", "\x1b[127;5u\x1b[27;5;127~", {key::ctrl_backspace, key::ctrl_backspace}},
    {"Ctrl-T CSI u, Alt-x CSI u", "\x1b[116;5u\x1b[120;3u", {key::ctrl_t, key::alt_x}},
    {"Shift-Tab CSI u, plain char", "\x1b[9;2u\x1b[97u", {key::shift_tab, 0x1E61}},
    {"Ctrl-H and Ctrl-J CSI u as their bytes", "\x1b[104;5u\x1b[106;5u", {key::ctrl_backspace, key::ctrl_enter}},
    // What the PC has no code for is dropped, never shown as garbage.
    {"unknown CSI dropped", "\x1b[I\x1b[O\x1b[200~a", {0x1E61}},
    {"unknown numbered key dropped", "\x1b[99~b", {0x3062}},
    {"sub-parameters dropped", "\x1b[97:65;5ub", {0x3062}},
    {"pasted UTF-8 dropped", "a\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80z", {0x1E61, 0x2C7A}},
    {"stray continuation bytes dropped", "\x80\xbf\xff" "a", {0x1E61}},
    {"broken UTF-8 keeps the next char", "\xe2" "a", {0x1E61}},
    {"cut-off sequence dropped at the delay", "\x1b[1;5", {}},
};

// Its cases run under the suite name Terminals/KeyDecoding, apart from the plain tests below that
// share the short name.
class KeyDecoding : public testing::TestWithParam<Case> {};

// Comparing whole vectors checks the number and order of keys too, so a stray extra code from a
// dropped sequence fails the case.
TEST_P(KeyDecoding, GivesPcCodes) { EXPECT_EQ(decode_all(GetParam().bytes), GetParam().codes); }

INSTANTIATE_TEST_SUITE_P(Terminals, KeyDecoding, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // Test names may hold only letters, digits and underscores. The cast is needed because isalnum
    // is undefined for negative char values.
    for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    // The index keeps names unique when two labels differ only in punctuation; the sixth case
    // becomes Tab_5.
    return name + "_" + std::to_string(info.index);
});

TEST(KeyDecoding, WaitsForTheRestOfASequence) {
    // Each of these could still grow into a longer key, the last being two bytes of a three-byte
    // UTF-8 character. With false for the second argument, length 0 asks the caller to keep the
    // bytes and read more.
    for (std::string prefix : {"\x1b", "\x1b[", "\x1bO", "\x1b[1", "\x1b[1;5", "\x1b[[", "\x1b[27;5;1", "\xe2\x94"})
        EXPECT_EQ(decode_key(prefix, false).length, 0u) << testing::PrintToString(prefix);
}

TEST(KeyDecoding, TakesOneKeyAtATime) {
    // Complete sequences are decided at once even though more bytes may follow, and the length
    // covers the first key only: 3 bytes for the arrow, then 2 for ESC x, leaving the y.
    DecodedKey k = decode_key("\x1b[A\x1b[B", false);
    EXPECT_EQ(k.length, 3u);
    EXPECT_EQ(k.code, key::up);
    k = decode_key("\x1bxy", false);
    EXPECT_EQ(k.length, 2u);
    EXPECT_EQ(k.code, key::alt_x);
}

TEST(KeyDecoding, BackspaceFollowsTheTtyEraseCharacter) {
    // A terminal set up to send Ctrl-H for Backspace (stty erase ^H).
    EXPECT_EQ(decode_all("\x08\x7f", 0x08), (std::vector<uint16_t>{key::backspace, key::ctrl_backspace}));
}

TEST(KeyDecoding, OverlongSequenceIsDroppedWhole) {
    // Two numbers of 100 digits, far too large for an integer type, in a sequence of 204 bytes. It
    // must go as one piece, since a tail left behind would come out as typed digits; only the x
    // remains.
    std::string bytes = "\x1b[" + std::string(100, '1') + ";" + std::string(100, '9') + "~x";
    EXPECT_EQ(decode_all(bytes), (std::vector<uint16_t>{0x2D78}));
}

}  // namespace
