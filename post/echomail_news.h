// News taken from an FTN echo: the messages of one area in packets (a
// file, or every *.pkt of a directory: a tosser's pass-through or export
// directory), each once, as text for the board's import file.
#pragma once

#include <string>
#include <vector>

class IdRecord;

struct EchomailNews {
    std::string news;                 // CP437 lines ending in "\n": each message's subject and sender, then its text
    std::vector<std::string> ids;     // the messages taken, for the record
    std::string err;                  // lines for standard error: packets refused, characters replaced
    bool refused = false;             // a packet was damaged, cut short or unreadable
};

// The packets that `path` names: itself, or the *.pkt files of a directory
// in the order of their names. False, with errno set, when it cannot be
// read.
bool echomail_packets(const std::string& path, std::vector<std::string>& packets);

// The messages of `area` in `packets` that `taken` does not hold yet. A
// packet that cannot be read whole gives none and a line that names it and
// the offset where its reading stopped.
EchomailNews echomail_news(const std::vector<std::string>& packets, const std::string& area, const IdRecord& taken);
