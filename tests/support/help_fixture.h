// Small help files built byte by byte, for the reader and window tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FixtureCategory {
    int number;
    std::string name;
    std::string text;   // the bytes at the category's offset, markers included
};

inline void put_le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

inline std::string index_record(int number, const std::string& name, uint32_t offset) {
    std::string r;
    put_le(r, static_cast<uint16_t>(number), 2);
    std::string field = name.substr(0, 30);
    field.resize(30, '\0');
    r += field;
    put_le(r, offset, 4);
    return r;
}

// The index line, one record per category, the closing record (unless left
// out), then the texts in order.
inline std::string help_file_bytes(const std::vector<FixtureCategory>& categories,
                                   const std::string& index_line = "*I\r\n", bool end_record = true) {
    uint32_t offset = static_cast<uint32_t>(index_line.size() + 36 * (categories.size() + (end_record ? 1 : 0)));
    std::string index, texts;
    for (const FixtureCategory& c : categories) {
        index += index_record(c.number, c.name, offset + static_cast<uint32_t>(texts.size()));
        texts += c.text;
    }
    if (end_record) index += index_record(0, "", 0xFFFFFFFF);
    return index_line + index + texts;
}
