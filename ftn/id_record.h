// A record of the messages already passed on, one id a line, kept beside
// the board's files: the pages posted into an echo, the MSGIDs taken from
// one. The caller holds the board's lock while it reads and saves it. The
// newest kMaxIds ids are kept: far more than an echo's dupe check looks
// back over.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

class IdRecord {
public:
    static constexpr size_t kMaxIds = 20000;
    static constexpr size_t kMaxBytes = 4u << 20;

    // Reads the record at `path`; a missing record is an empty one. False,
    // with errno set, when it cannot be read.
    bool load(const std::string& path);
    bool contains(const std::string& id) const { return known_.count(id) != 0; }
    void add(const std::string& id);
    // Replaces the record whole (dosfs's safe replacement). False, with
    // errno set, when it cannot.
    bool save(const std::string& path) const;

private:
    std::vector<std::string> ids_;   // oldest first
    std::unordered_set<std::string> known_;
};
