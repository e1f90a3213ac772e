// libFuzzer target: any bytes as the import file that another program
// wrote, through both passes over it: the body file writer and the web page
// writer. The input may also carry the two web page templates after the
// import file's bytes, each after its marker line (see import.dict).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "fuzz_scratch.h"
#include "news/body_file.h"
#include "news/web_page.h"
#include "run/run_end.h"

namespace {

constexpr std::string_view kStartMarker = "\n==VKSTART==\n";
constexpr std::string_view kEndMarker = "\n==VKEND==\n";

// Cuts `rest` at `marker`: what stands before it is returned, `rest` keeps
// what follows. Without the marker the whole of `rest` is returned.
std::string_view take_until(std::string_view& rest, std::string_view marker) {
    size_t at = rest.find(marker);
    std::string_view head = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view{} : rest.substr(at + marker.size());
    return head;
}

void write_part(const std::string& path, std::string_view bytes, bool present) {
    std::remove(path.c_str());
    if (present) fuzz_write_file(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string import = fuzz_scratch_path("IMPORT.$$$");
    static const std::string body = fuzz_scratch_path("VKBODY.$$$");
    static const std::string start = fuzz_scratch_path("VKSTART.HTM");
    static const std::string end = fuzz_scratch_path("VKEND.HTM");
    static const std::string page = fuzz_scratch_path("NEWSLTR.HTM");

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool has_start = rest.find(kStartMarker) != std::string_view::npos;
    write_part(import, take_until(rest, kStartMarker), true);
    bool has_end = rest.find(kEndMarker) != std::string_view::npos;
    write_part(start, take_until(rest, kEndMarker), has_start);
    write_part(end, rest, has_end);

    try {
        std::vector<ImportSource> sources = {{import, "IMPORT.$$$", "", std::nullopt}};
        decide_import_encodings(sources);
        std::string notes;
        write_body_file(sources, body, notes);
        write_web_page({sources, start, end, "Fuzz Board", "Dec 24 2026"}, page, LinkTrust{geteuid()});
    } catch (const RunEnded& e) {
        std::fprintf(stderr, "the run ended with %d: %s\n", e.exit_code, e.message.c_str());
        FUZZ_CHECK(!"a readable import file ended the run");
    }
    // News never forms a pause line or a control byte for the callers'
    // terminals: each body line is text, codes and its CR LF.
    std::string lines = fuzz_read_file(body);
    FUZZ_CHECK(lines.find("@N@@PAUSE@") == std::string::npos);
    for (size_t i = 0; i < lines.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(lines[i]);
        FUZZ_CHECK(c >= 0x20 ? c != 0x7F : (c == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n') || c == '\n');
    }
    // The page is whole: its head first and its foot last, whatever the news.
    std::string html = fuzz_read_file(page);
    FUZZ_CHECK(html.rfind("<HTML>\r\n", 0) == 0);
    FUZZ_CHECK(html.size() >= 9 && html.compare(html.size() - 9, 9, "</HTML>\r\n") == 0);
    return 0;
}
