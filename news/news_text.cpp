#include "news/news_text.h"

std::string news_text(const std::string& piece, bool keep_line_end) {
    size_t nul = piece.find('\0');
    if (nul == std::string::npos) return piece;
    std::string text = piece.substr(0, nul);
    if (keep_line_end && !piece.empty() && piece.back() == '\n') text += '\n';
    return text;
}
