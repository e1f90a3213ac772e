// News text as the program's formats take it: a text ends at its first NUL
// byte, as a C string does.
#pragma once

#include <string>

// `piece` up to its first NUL byte. With keep_line_end, a line feed that
// ended the piece stays, so that a NUL never joins two news lines.
std::string news_text(const std::string& piece, bool keep_line_end);
