#include "viewer/echomail_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>

#include "dosfs/board_files.h"
#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "dosfs/lock_file.h"
#include "dosfs/lock_wait.h"
#include "ftn/echomail.h"
#include "ftn/id_record.h"
#include "ftn/packet_drop.h"
#include "kit/outside_text.h"
#include "viewer/board_name.h"
#include "display/display_document.h"
#include "exports/export_pass.h"
#include "exports/page_facts.h"
#include "exports/page_text.h"
#include "viewer/view_command_line.h"

#ifndef VARNOKE_VERSION
#error "VARNOKE_VERSION is set by the build from the project's version"
#endif

const char* const kEchomailSynopsis =
    "       varnok-view --echomail DIR FILE --area TAG --from ZONE:NET/NODE[.POINT]\n"
    "                   [--to NAME] [--subject TEXT] [--origin TEXT] [--page N | --pages N]\n"
    "                   [--uplink ADDR [--bso]] [--board NAME]\n";
const char* const kEchomailOptions =
    "  --echomail DIR  post the newest page (or --page N, or the newest --pages N)\n"
    "                into the FTN echo TAG as a packet in DIR, an inbound the\n"
    "                tosser reads; with --bso DIR is the mailer's outbound and the\n"
    "                packet waits there for --uplink. A page posted into TAG\n"
    "                before is not posted again.\n";

namespace {

constexpr const char* kProgram = "Varnoke " VARNOKE_VERSION;
// The longest line of a message's text: FTN readers show 79 columns.
constexpr size_t kLineMost = 79;
// Tossers take messages of 64 KiB; a page's text past that is refused.
constexpr size_t kTextMost = 60000;
// varnok's title line is among a page's first rows.
constexpr uint64_t kTitleRowsSearched = 8;
constexpr size_t kAreaMost = 60;

struct EchomailCommand {
    std::string dir, file, area;
    FtnAddress from;
    std::optional<FtnAddress> uplink;
    bool bso = false;
    std::optional<std::string> to, subject, origin, board_name;
    std::optional<uint64_t> page, pages;
};

struct Ended {
    int code;
    std::string line;
};
[[noreturn]] void end(int code, const std::string& line) { throw Ended{code, line}; }
[[noreturn]] void usage(const std::string& line) { end(view_exit::bad_usage, line); }

bool valid_area(const std::string& tag) {
    return !tag.empty() && tag.size() <= kAreaMost &&
           std::all_of(tag.begin(), tag.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

EchomailCommand parse(const std::vector<std::string>& args) {
    EchomailCommand c;
    std::vector<std::string> files;
    bool has_dir = false, options = true;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) usage(a + " needs a value");
            return args[++i];
        };
        auto address = [&]() {
            std::string text = value();
            std::optional<FtnAddress> parsed = parse_ftn_address(text);
            if (!parsed) usage(a + " needs an FTN address ZONE:NET/NODE or ZONE:NET/NODE.POINT, not \"" + text + "\"");
            return *parsed;
        };
        auto count = [&]() {
            std::string text = value();
            std::optional<uint64_t> n = count_of(text);
            if (!n) usage(a + " needs a number of 1 or more, not \"" + text + "\"");
            return *n;
        };
        if (!options || a.empty() || a[0] != '-' || a == "-") files.push_back(a);
        else if (a == "--") options = false;
        else if (a == "--echomail") c.dir = value(), has_dir = true;
        else if (a == "--area") c.area = value();
        else if (a == "--from") c.from = address();
        else if (a == "--uplink") c.uplink = address();
        else if (a == "--bso") c.bso = true;
        else if (a == "--to") c.to = value();
        else if (a == "--subject") c.subject = value();
        else if (a == "--origin") c.origin = value();
        else if (a == "--board") c.board_name = value();
        else if (a == "--page") c.page = count();
        else if (a == "--pages") c.pages = count();
        else usage("unknown option " + a + " with --echomail");
    }
    if (!has_dir || c.dir.empty()) usage("--echomail needs the directory the packet goes into");
    if (files.size() != 1) usage(files.empty() ? "no display file given" : "give one display file");
    c.file = files[0];
    if (c.file == "-") usage("--echomail needs the board's display file: the record of posted pages is beside it");
    if (c.area.empty()) usage("--echomail needs --area TAG, the echo's tag");
    if (!valid_area(c.area)) usage("--area needs a tag of 1 to 60 printable characters without blanks");
    if (c.from.zone == 0) usage("--echomail needs --from ZONE:NET/NODE[.POINT], the board's own address");
    if (c.bso && !c.uplink) usage("--bso needs --uplink ADDR, the node whose outbound packet it adds to");
    if (c.page && c.pages) usage("give --page N or --pages N, not both");
    return c;
}

// Text from the command line (UTF-8 from a shell) or the board's name in
// CP437, cut to what the packet's field holds.
std::string field(const std::string& text, size_t most) {
    std::string cp437 = outside_text_to_cp437(text);
    for (char& ch : cp437)
        if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
    return cp437.substr(0, most);
}

// Lines of at most kLineMost characters: a longer one broken at its last
// blank within the width, or at the width where it has none.
void add_wrapped(std::string line, std::vector<std::string>& out) {
    while (line.size() > kLineMost) {
        size_t cut = line.rfind(' ', kLineMost);
        if (cut == std::string::npos || cut == 0) cut = kLineMost;
        size_t head_end = line.find_last_not_of(' ', cut - 1);
        out.push_back(line.substr(0, head_end == std::string::npos ? 0 : head_end + 1));
        line.erase(0, std::min(line.find_first_not_of(' ', cut), line.size()));
    }
    out.push_back(line);
}

struct PageText {
    uint64_t number = 0;
    std::optional<NewsDate> date;
    std::vector<std::string> lines;   // CP437
    bool too_long = false;
};

// Gathers a page's text rows, the banner left out.
class PageTextSink final : public ExportSink {
public:
    explicit PageTextSink(PageText& page) : page_(page) {}
    void page_begin(const PageInfo& info) override {
        page_.number = info.number;
        page_.date = info.date;
        rows_.clear();
        bytes_ = 0;
    }
    void row(const ScreenRow& cells) override {
        if (rows_seen_++ < kTitleRowsSearched && is_title_row(cells)) {
            rows_.clear();   // the board's name and the title line above the news
            bytes_ = 0;
            return;
        }
        if (bytes_ > kTextMost) {
            page_.too_long = true;
            return;
        }
        rows_.push_back(row_text(cells));
        bytes_ += rows_.back().size() + 1;
    }
    void page_end(const PageInfo&) override { finish(); }

private:
    void finish() {
        // The frame's blanks at the left go with the frame: the common indent.
        size_t indent = std::string::npos;
        for (const std::string& r : rows_)
            if (!r.empty()) indent = std::min(indent, r.find_first_not_of(' '));
        bool empty_pending = false;
        for (const std::string& r : rows_) {
            if (r.empty()) {
                empty_pending = !page_.lines.empty();
                continue;
            }
            if (empty_pending) page_.lines.emplace_back();
            empty_pending = false;
            // The row's UTF-8 back in CP437; the glyphs at control
            // positions (a smiley would start a kludge line) as plain forms.
            OutsideTextConverter converter(OutsideEncoding::utf8);
            add_wrapped(converter.convert(r.substr(indent)) + converter.finish(), page_.lines);
        }
        if (bytes_ > kTextMost) page_.too_long = true;
    }

    PageText& page_;
    std::vector<std::string> rows_;
    uint64_t rows_seen_ = 0;
    size_t bytes_ = 0;
};

std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

std::string record_id(const std::string& area, uint32_t serial) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(serial));
    std::string tag = area;
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char ch) { return std::toupper(ch); });
    return tag + " " + hex;
}

std::string plural(size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

ViewOutcome post(const EchomailCommand& c) {
    std::string warning;
    std::optional<std::string> board = c.board_name ? c.board_name : board_name_beside(c.file, warning);
    std::string err = warning.empty() ? "" : "varnok-view: " + warning + "\n";
    const std::string home = directory_of(c.file) + "/";

    const std::optional<double> wait = lock_wait_seconds();
    if (!wait) end(view_exit::failed, lock_wait_problem() + "; nothing was posted");
    LockFile lock;
    const std::string lock_path = home + board_file::board_lock;
    LockTaken taken = take_lock_within(lock, lock_path, *wait);
    if (taken == LockTaken::failed) end(view_exit::failed, "cannot lock " + lock_path + ": " + file_error_text(errno, lock_path));
    if (taken == LockTaken::busy)
        end(view_exit::failed, "the board " + full_path(home) + " is in use by a run of varnok (" + kLockWaitVariable +
                                   " sets the wait); nothing was posted");

    DisplayDocument document;
    std::string error;
    if (!document.open(c.file, board, error)) end(view_exit::failed, error);
    std::vector<PageText> pages;
    const uint64_t newest = c.page.value_or(1), count = c.page ? 1 : c.pages.value_or(1);
    for (uint64_t n = newest + count - 1; n >= newest; --n) {   // the oldest first, as an echo reads them
        PageText page;
        PageTextSink sink(page);
        ExportPassResult result = run_export(document.scanner(), sink, n);
        if (!result.page_found) {
            if (c.page) end(view_exit::failed, "no page " + std::to_string(n) + " in " + c.file);
            n = std::min(n, result.pages_seen + 1);   // the file has fewer pages: on from its last
            continue;
        }
        if (page.too_long)
            end(view_exit::failed, "page " + std::to_string(n) + " of " + c.file + " holds more text than an echo takes (" +
                                       std::to_string(kTextMost) + " bytes); nothing was posted");
        if (!page.lines.empty()) pages.push_back(std::move(page));
    }

    const std::string record_path = home + board_file::echomail_posted;
    IdRecord record;
    if (!record.load(record_path))
        end(view_exit::failed, "cannot read " + record_path + ": " + file_error_text(errno, record_path));
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string board_text = board ? *board : "";
    std::vector<PackedMessage> messages;
    std::vector<std::string> ids;
    for (const PageText& page : pages) {
        EchomailPost p;
        p.area = c.area;
        p.from = c.from;
        p.from_name = field(board_text.empty() ? "Varnoke" : board_text, kMaxFromName);
        p.to_name = field(c.to.value_or("All"), kMaxToName);
        std::string subject = c.subject.value_or(
            "News from " + (board_text.empty() ? std::string("the board") : cp437_text_utf8(board_text)) +
            (page.date ? ", " + iso_date(*page.date) : ""));
        p.subject = field(subject, kMaxSubject);
        p.origin = field(c.origin.value_or(board_text.empty() ? std::string(kProgram) : cp437_text_utf8(board_text)), 79);
        p.program = kProgram;
        p.lines = page.lines;
        p.serial = echomail_serial(c.area, join(page.lines));
        p.time = local;
        std::string id = record_id(c.area, p.serial);
        if (record.contains(id) || std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
        ids.push_back(id);
        messages.push_back(echomail_message(p));
    }
    if (messages.empty())
        return {view_exit::done, "nothing new for " + c.area + ": " + (pages.empty() ? "no page holds text" : "posted before") + "\n", err};

    PacketHeader header;
    header.from = c.from;
    header.to = c.uplink.value_or(c.from);
    header.time = local;
    std::string path = c.bso ? add_to_outbound(c.dir, *c.uplink, header, messages, error)
                             : drop_packet(c.dir, packet_bytes(header, messages), error);
    if (path.empty()) end(view_exit::failed, error);
    for (const std::string& id : ids) record.add(id);
    if (!record.save(record_path))
        err += "varnok-view: the packet is in " + path + ", but the record " + record_path +
               " could not be written (" + file_error_text(errno, record_path) +
               "): the next run posts the same messages again, which the tosser's dupe check catches\n";
    return {view_exit::done, "posted " + plural(messages.size(), "page") + " to " + c.area + ": " + path + "\n", err};
}

}  // namespace

bool is_echomail_command(const std::vector<std::string>& args) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--") return false;
        if (args[i] == "--echomail") return true;
    }
    return false;
}

ViewOutcome run_echomail_command(const std::vector<std::string>& args) {
    try {
        return post(parse(args));
    } catch (const Ended& ended) {
        std::string text = "varnok-view: " + ended.line + "\n";
        if (ended.code == view_exit::bad_usage) text += std::string(kEchomailSynopsis) + kEchomailOptions;
        return {ended.code, "", text};
    }
}
