#include "kit/hot_keys.h"

#include <algorithm>

#include "kit/kit_state.h"

int bind_hot_key(uint16_t key, HotKeyHandler handler) {
    HotKeyList& list = kit().hot_keys;
    auto it = std::find_if(list.begin(), list.end(), [key](const HotKey& h) { return h.key == key; });
    if (!handler) {
        if (it != list.end()) list.erase(it);
        return 0;
    }
    if (it != list.end())
        it->handler = std::move(handler);
    else
        list.push_back(HotKey{key, std::move(handler)});
    return 0;
}

HotKeyList swap_hot_keys(HotKeyList list) {
    HotKeyList previous = std::move(kit().hot_keys);
    kit().hot_keys = std::move(list);
    return previous;
}
