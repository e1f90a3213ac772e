// Hot keys: a key code bound to a handler that read_key runs instead of
// returning the key.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

using HotKeyHandler = std::function<void()>;

struct HotKey {
    uint16_t key;
    HotKeyHandler handler;
};

using HotKeyList = std::vector<HotKey>;

// Binds `key` to `handler`; an empty handler unbinds it. Returns 0 on success.
int bind_hot_key(uint16_t key, HotKeyHandler handler);

// Installs `list` and gives back the list that was in force. An empty list
// suspends every hot key.
HotKeyList swap_hot_keys(HotKeyList list);
