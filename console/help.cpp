// The help definition of the run: F1 is bound to the help window.
#include "console/help.h"

#include <cctype>

#include "console/hot_keys.h"
#include "console/help_window.h"

namespace {

HelpSettings& definition() {
    static HelpSettings settings;
    return settings;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

int define_help(const std::string& help_file, uint16_t help_key, uint8_t window_attr, uint8_t text_attr,
                uint8_t reference_attr, uint8_t selected_attr, std::function<void()> on_open) {
    HelpSettings& s = definition();
    s = HelpSettings{};
    s.path = help_file;
    s.shown_path = upper(help_file);
    s.attrs = {window_attr, text_attr, reference_attr, selected_attr};
    s.on_open = std::move(on_open);
    return bind_hot_key(help_key, [] { run_help_window(definition()); });
}

int set_help_category(int category) {
    definition().category = category;
    return 0;
}
