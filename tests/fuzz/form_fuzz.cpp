// libFuzzer target: the kit's form under any key sequence, typed on the
// headless terminal. The first byte picks the form: the page editor's 15
// lines of 71 columns, or fields of odd widths (one column, the window's full
// width) with a check that keeps the form open. The further bytes are the
// keys (fuzz_keys.h).
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "fuzz_keys.h"
#include "fuzz_scratch.h"
#include "headless/headless_terminal.h"
#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "kit/form.h"
#include "kit/key_codes.h"
#include "kit/keyboard.h"
#include "kit/kit_state.h"
#include "kit/window.h"

namespace {

struct FieldSpec {
    int row, col, width;
};

// Window inside: 15 rows of 74 columns, as the page editor's.
const std::vector<FieldSpec> kEditorFields = [] {
    std::vector<FieldSpec> f;
    for (int n = 0; n < 15; ++n) f.push_back({n, 1, 71});
    return f;
}();
const std::vector<FieldSpec> kOddFields = {{0, 0, 1}, {1, 0, 74}, {2, 73, 1}, {3, 10, 5}, {14, 0, 74}, {7, 30, 2}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    HeadlessTerminal terminal;
    VirtualClock clock;
    RecordingSpeaker speaker{clock};
    install_platform(terminal, clock, speaker);
    FUZZ_CHECK(open_window(5, 2, 21, 77, border_double_top, 0x7F, 0x7E) != 0);

    bool odd = data[0] & 1;
    int mode = data[0] & 2 ? field_keep : field_blank;
    const std::vector<FieldSpec>& specs = odd ? kOddFields : kEditorFields;
    std::vector<std::array<char, 80>> buffers(specs.size());
    for (size_t n = 0; n < buffers.size(); ++n) {
        buffers[n].fill('\0');
        std::string start = "line " + std::to_string(n) + " text";
        start.copy(buffers[n].data(), std::min<size_t>(start.size(), specs[n].width));
    }
    // A field whose text begins with "x" may not be left.
    FieldValidation no_x = [](const std::string& text) { return text.empty() || text[0] != 'x'; };

    FUZZ_CHECK(begin_form(0x70, 0x7E) == 0);
    for (size_t n = 0; n < specs.size(); ++n)
        FUZZ_CHECK(define_field(specs[n].row, specs[n].col, std::span<char>(buffers[n].data(), specs[n].width + 1),
                                std::string(specs[n].width, '*'), 0, mode, odd ? no_x : nullptr, 1) == 0);
    uint16_t last_key = 0;
    FUZZ_CHECK(set_form_key_reader(
                   [](int& end) {
                       uint16_t k = read_key();
                       if (k == key::f4 || k == key::pgdn || k == key::esc) end = 1;
                       return k;
                   },
                   last_key) == 0);
    for (uint16_t k : fuzz_keys(data + 1, size - 1)) terminal.type(k);
    // The form ends: by the keys, else by F4 (unless a field's check holds
    // it open until the keys run out).
    terminal.type(key::f4);
    try {
        FUZZ_CHECK(read_form() == 0);
        // Every field is written back exactly as wide as it is, terminated.
        for (size_t n = 0; n < specs.size(); ++n) FUZZ_CHECK(std::strlen(buffers[n].data()) == size_t(specs[n].width));
    } catch (const KeyScriptExhausted&) {
    }
    close_window();
    return 0;
}
