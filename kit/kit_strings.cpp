#include "kit/kit_strings.h"

void delete_substring(std::string& text, const std::string& what) {
    if (what.empty()) return;
    size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) text.erase(at, what.size());
}

void trim_right(std::string& text) {
    size_t end = text.size();
    while (end > 0) {
        char c = text[end - 1];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') break;
        --end;
    }
    text.resize(end);
}

void set_length(std::string& text, size_t length) { text.resize(length, ' '); }
