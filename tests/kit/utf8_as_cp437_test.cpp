// Which bytes of a CP437 file look like UTF-8 read as CP437, and which are
// CP437 text and art whose bytes happen to be valid UTF-8.
#include "kit/utf8_as_cp437.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/cp437.h"

namespace {

size_t find(const std::string& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    return find_utf8_as_cp437(p, bytes.size(), p + bytes.size());
}

constexpr size_t kNone = std::string::npos;

TEST(Utf8AsCp437, FindsUtf8ReadAsCp437AndNeverCp437TextOrArt) {
    const struct {
        std::string bytes;
        size_t at;   // kNone: none found
        const char* why;
    } cases[] = {
        {"Caf\xC3\xA9", 3, "e acute, shown as ├⌐"},
        {"news \xE2\x80\x94 more", 5, "an em dash, shown as ΓÇö"},
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D", 0, "curly quotes"},
        {"\xEF\xBB\xBFnews", 0, "a byte order mark"},
        {"ok \xF0\x9F\x98\x80", 3, "an emoji"},
        {"a\xC2\xA0" "b", 1, "a no-break space"},
        {std::string(40, 'x') + "\xC3\xA4", 40, "past the first 16 bytes"},
        {"plain text", kNone, "ASCII"},
        {cp437("Café ½ größer"), kNone, "CP437 letters"},
        {cp437("╓─╖ ╥ ╥──╖ ┌┬─┐ ├┤ │ └┴─┬┐├┤ ═══ █▓▒░ ─┐ ─│"), kNone, "box, block and shade art"},
        {cp437("├┤") + std::string(30, 'x'), kNone, "a tee and a tee (C3 B4, \"ô\" in UTF-8) is art"},
        {"\xC3\xA9"[0] + std::string("x"), kNone, "a lead byte without its continuation"},
        {"\xE2\x80", kNone, "cut short at the end"},
        {"\xEF\xBB", kNone, "half a byte order mark"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find(c.bytes), c.at == kNone ? c.bytes.size() : c.at) << c.why;
        // The quick test before it misses none.
        if (c.at != kNone) {
            EXPECT_TRUE(may_hold_utf8_as_cp437(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()))
                << c.why;
        }
    }
    const std::string art = cp437("╓─╖ ║ █▓▒░ ─┐ plain text, and more of it");
    EXPECT_FALSE(may_hold_utf8_as_cp437(reinterpret_cast<const uint8_t*>(art.data()), art.size()));
}

TEST(Utf8AsCp437, ASequenceMayEndPastTheBytesLookedAt) {
    const std::string bytes = "abc\xE2\x80\x94";
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(find_utf8_as_cp437(p, 4, p + bytes.size()), 3u);
    EXPECT_EQ(find_utf8_as_cp437(p, 4, p + 5), 4u) << "the bytes that end it are not there";
}

}  // namespace
