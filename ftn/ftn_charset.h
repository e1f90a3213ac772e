// The character sets a message's CHRS kludge names (FTS-5003), read into the
// board's CP437 the way text from outside is (kit/outside_text.h): a
// character CP437 lacks becomes its plain form or "?".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class FtnCharset { cp437, latin1, utf8, ascii, undeclared, unknown };

// The set for CHRS's first word ("CP437", "IBMPC", "LATIN-1", "UTF-8",
// "ASCII"...); "" is undeclared.
FtnCharset ftn_charset(std::string_view chrs);

struct FtnText {
    std::string cp437;
    size_t replaced = 0;   // characters written as a plain form or "?"
};

// `bytes` in CP437. Undeclared text is taken as text from outside is (UTF-8
// when all of it is UTF-8, else CP437); in an unknown set only ASCII is
// kept and every other byte is "?". The control characters of CP437's glyph
// positions never pass as bytes: in the board's files they would act.
FtnText ftn_text_to_cp437(std::string_view bytes, FtnCharset charset);
