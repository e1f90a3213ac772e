// A bounded index of points in a stream, keyed by a count that only grows
// (page number, row number). It keeps every entry while it is small; when it
// is full it drops every other entry and from then on takes only keys that
// are multiples of the doubled stride. A lookup finds the nearest kept point
// at or before a key, from which a scan goes forward: memory stays bounded
// whatever the size of the file, and the scan from the nearest point stays
// short.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class Value>
class SparseIndex {
public:
    struct Entry {
        uint64_t key;
        Value value;
    };

    explicit SparseIndex(size_t capacity = 4096) : capacity_(capacity < 2 ? 2 : capacity) {}

    // Keys are offered in increasing order; one that is not above the last
    // kept key, or off the stride, is ignored.
    void offer(uint64_t key, const Value& value) {
        if (key % stride_ != 0) return;
        if (!entries_.empty() && key <= entries_.back().key) return;
        entries_.push_back({key, value});
        if (entries_.size() > capacity_) thin();
    }

    // The kept entry with the greatest key not above `key`; null when none.
    const Entry* at_or_before(uint64_t key) const {
        auto it = std::upper_bound(entries_.begin(), entries_.end(), key,
                                   [](uint64_t k, const Entry& e) { return k < e.key; });
        return it == entries_.begin() ? nullptr : &*(it - 1);
    }

    void clear() {
        entries_.clear();
        stride_ = 1;
    }
    size_t size() const { return entries_.size(); }

private:
    void thin() {
        stride_ *= 2;
        std::erase_if(entries_, [this](const Entry& e) { return e.key % stride_ != 0; });
    }

    size_t capacity_;
    uint64_t stride_ = 1;
    std::vector<Entry> entries_;
};
