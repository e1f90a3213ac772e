// libFuzzer target: any bytes as a display file, through the viewer: its
// scanner both ways (skipping a page must find the page end that scanning
// it finds), the interactive view's pages and keys on the headless
// terminal's model, every export of the format and package tables with the
// options the first byte picks, each run as the command line runs it, and
// --check --for each package.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "headless/recording_speaker.h"
#include "headless/virtual_clock.h"
#include "kit/key_codes.h"
#include "display/display_document.h"
#include "viewer/export_formats.h"
#include "viewer/view_navigation.h"
#include "viewer/view_program.h"
#include "viewer/view_screen.h"

namespace {

class Plain final : public PageSink {};

// Skipping and scanning agree on every page end, and the file ends.
void check_page_ends(const std::string& path, const std::optional<std::string>& name) {
    DisplayScanner scan, skip;
    std::string error;
    FUZZ_CHECK(scan.open(path, error) && skip.open(path, error));
    scan.set_board_name(name);
    skip.set_board_name(name);
    Plain sink;
    ScanPoint start;
    for (int pages = 0;; ++pages) {
        FUZZ_CHECK(pages < 100000);
        ScanPoint by_scan, by_skip;
        PageEnd a = scan.scan_page(start, 0, sink, by_scan);
        PageEnd b = skip.skip_page(start, by_skip);
        FUZZ_CHECK(a == b && by_scan == by_skip);
        FUZZ_CHECK(by_scan.offset > start.offset || a != PageEnd::pause || scan.at_file_end(by_scan));
        if (a != PageEnd::pause || scan.at_file_end(by_scan)) return;
        start = by_scan;
    }
}

void walk_the_view(const std::string& path, const std::optional<std::string>& name, const uint8_t* keys, size_t n) {
    DisplayDocument document;
    std::string error;
    FUZZ_CHECK(document.open(path, name, error));
    ViewPlace place;
    const uint16_t kKeys[] = {key::pgdn, key::pgup, key::down, key::up, key::home, key::end, key::enter};
    for (size_t i = 0; i < n && i < 16; ++i) {
        place = move_view(document, place, kKeys[keys[i] % (sizeof kKeys / sizeof *kKeys)]);
        ScreenModel screen = view_screen(document, place);
        (void)screen;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = fuzz_scratch_path("NEWS.BBS");
    static const std::string out = fuzz_scratch_path("export.out");
    if (size < 2) return 0;
    const uint8_t options = data[0], keys = data[1];
    fuzz_write_file(file, data + 2, size - 2);
    std::optional<std::string> name;
    if (options & 1) name = "Fuzz Board";

    check_page_ends(file, name);
    walk_the_view(file, name, data + 2, std::min<size_t>(keys % 17, size - 2));

    VirtualClock clock;
    RecordingSpeaker speaker(clock);
    std::vector<const ExportFormat*> all;
    for (const ExportFormat& format : export_formats()) all.push_back(&format);
    for (const ExportFormat& package : export_packages()) {
        all.push_back(&package);
        // The file read in the package's codes: findings or none, nothing else.
        std::vector<std::string> check{"varnok-view", "--check", "--for", std::string(package.package), file};
        ViewOutcome checked = run_view_program(check, []() -> Terminal* { return nullptr; }, clock, speaker);
        FUZZ_CHECK(checked.exit_code == 0 || checked.exit_code == 1);
    }
    // The file read in each other dialect, into its plain text.
    for (const char* dialect : {"pcboard", "ctrl-a", "pipe", "ansi"}) {
        std::vector<std::string> read{"varnok-view", "--from", dialect, "--text", out, file};
        FUZZ_CHECK(run_view_program(read, []() -> Terminal* { return nullptr; }, clock, speaker).exit_code == 0);
    }
    for (const ExportFormat* each : all) {
        const ExportFormat& format = *each;
        std::vector<std::string> args{"varnok-view"};
        if (name) args.insert(args.end(), {"--board", *name});
        if (options & 2) args.insert(args.end(), {"--page", std::to_string(1 + (options >> 6))});
        if ((format.accepts & export_option::utf8) && (options & 4)) args.push_back("--utf8");
        if ((format.accepts & export_option::ice) && (options & 8)) args.push_back("--ice");
        if ((format.accepts & export_option::sauce) && (options & 16)) args.push_back(options & 32 ? "--sauce" : "--no-sauce");
        if ((format.accepts & export_option::font9) && (options & 32)) args.push_back("--font9");
        if ((format.accepts | format.needs) & export_option::url) args.insert(args.end(), {"--url", "http://bbs.example/news"});
        if ((format.accepts & export_option::pages) && (options & 4)) args.insert(args.end(), {"--pages", "2"});
        if (format.package.empty())
            args.push_back(std::string(format.option));
        else
            args.insert(args.end(), {"--for", std::string(format.package)});
        args.insert(args.end(), {out, file});
        ViewOutcome result;
        try {
            result = run_view_program(args, []() -> Terminal* { return nullptr; }, clock, speaker);
        } catch (const std::exception&) {
            // What the program says and exits 1 with (main catches it): here
            // only the picture's refusal of more rows than it draws.
            FUZZ_CHECK(format.option == "--png");
            continue;
        }
        // Done, or a page beyond the last: nothing else can go wrong here.
        FUZZ_CHECK(result.exit_code == 0 || (result.exit_code == 1 && (options & 2) &&
                                             result.err.find("no page") != std::string::npos));
    }
    return 0;
}
