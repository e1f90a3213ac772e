// Text on a web page or in a feed: the four characters that HTML and XML
// read as markup ("&", "<", ">", '"') written as their entities, so that
// text (news, a board name, an address) shows as it is, in character data
// and in attribute values alike.
#pragma once

#include <string>
#include <string_view>

void append_markup_escaped(std::string& out, char c);
std::string markup_escaped(std::string_view text);
