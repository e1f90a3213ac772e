#include "ftn/id_record.h"

#include <cerrno>

#include "dosfs/replace_file.h"
#include "ftn/bounded_read.h"

bool IdRecord::load(const std::string& path) {
    ids_.clear();
    known_.clear();
    std::string text;
    if (!read_small_file(path, kMaxBytes, text)) return errno == ENOENT;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string id = text.substr(at, end - at);
        at = end + 1;
        if (!id.empty() && id.back() == '\r') id.pop_back();
        if (!id.empty()) add(id);
    }
    return true;
}

void IdRecord::add(const std::string& id) {
    if (id.empty() || id.find_first_of("\r\n") != std::string::npos || !known_.insert(id).second) return;
    ids_.push_back(id);
    if (ids_.size() > kMaxIds) {
        known_.erase(ids_.front());
        ids_.erase(ids_.begin());
    }
}

bool IdRecord::save(const std::string& path) const {
    FileReplacement replacement;
    if (!replacement.begin(path, FileReplacement::NonRegular::refuse)) return false;
    std::string text;
    for (const std::string& id : ids_) text += id + "\n";
    if (!replacement.file().write_raw(text)) {
        int error = errno;
        replacement.abandon();
        errno = error;
        return false;
    }
    return replacement.commit();
}
