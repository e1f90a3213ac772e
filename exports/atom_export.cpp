#include "exports/atom_export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include <unistd.h>

#include "display/byte_scan.h"
#include "dosfs/unnamed_file.h"
#include "exports/page_facts.h"
#include "exports/page_text.h"
#include "exports/text_export.h"
#include "exports/xml_text.h"
#include "kit/markup_text.h"
#include "kit/outside_text.h"

#ifndef VARNOKE_VERSION
#error "VARNOKE_VERSION is set by the build from the project's version"
#endif

namespace {

// The facts of a page (its title line) are within its first rows; the
// entry's head is written once they have passed, and the rest streams.
constexpr uint64_t kHeadRows = 8;
// The characters that XML text escapes.
constexpr ByteSet kEscaped{'&', '<', '>', '"'};
// How many characters from `p` on (at most `n`) need no escape.
size_t unescaped_run(const char* p, size_t n) { return byte_scan::find(reinterpret_cast<const uint8_t*>(p), n, kEscaped); }

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string rfc3339(const std::tm& local) {
    long offset = local.tm_gmtoff / 60;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 60,
                  offset % 60);
    return text;
}

NewsDate local_date(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Two independent 64-bit multiply-and-fold mixes: 128 bits for an id.
void mix(uint64_t (&hash)[2], uint64_t word) {
    hash[0] = (hash[0] ^ word) * 0x100000001b3ULL;
    hash[0] ^= hash[0] >> 29;
    hash[1] = (hash[1] ^ word) * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL;
    hash[1] ^= hash[1] >> 31;
}

// A row's 160 bytes (character and attribute of each cell), eight at a time.
void mix_row(uint64_t (&hash)[2], const ScreenRow& cells) {
    static_assert(sizeof(ScreenRow) == 2 * kScreenCols && sizeof(ScreenRow) % 8 == 0);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cells.data());
    for (size_t at = 0; at < sizeof(ScreenRow); at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        mix(hash, word);
    }
}

// An RFC 9562 version 8 UUID (built from our own hash) as a URN.
std::string uuid_urn(const uint64_t (&hash)[2]) {
    uint64_t hi = (hash[0] & ~0xF000ULL) | 0x8000ULL;
    uint64_t lo = (hash[1] & ~(3ULL << 62)) | (2ULL << 62);
    char text[64];
    std::snprintf(text, sizeof text, "urn:uuid:%08llx-%04llx-%04llx-%04llx-%012llx",
                  static_cast<unsigned long long>(hi >> 32), static_cast<unsigned long long>(hi >> 16 & 0xFFFF),
                  static_cast<unsigned long long>(hi & 0xFFFF), static_cast<unsigned long long>(lo >> 48),
                  static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
    return text;
}

// The feed from the first entry's id on, held until the end of the file:
// an id says how many pages below show the same, which only the rest of
// the file tells. Up to kHeldInMemory bytes stay in memory, the rest goes
// to an unnamed temporary file, so memory stays bounded.
class HeldOutput {
public:
    ~HeldOutput() {
        if (fd_ >= 0) ::close(fd_);
    }
    void write(std::string_view bytes) {
        memory_.append(bytes);
        if (memory_.size() >= kHeldInMemory) spill();
    }
    uint64_t size() const { return spilled_ + memory_.size(); }
    // The bytes held from `from` to `to` (offsets), written to `out`.
    void copy(uint64_t from, uint64_t to, ExportOutput& out) {
        while (from < to && from < spilled_) {
            char* p = out.reserve(ExportOutput::kRoom);
            size_t n = static_cast<size_t>(std::min<uint64_t>({to, spilled_}) - from);
            n = std::min(n, ExportOutput::kRoom);
            ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(from));
            if (got <= 0) throw std::runtime_error(std::string("cannot read the feed back from its temporary file: ") +
                                                   std::strerror(got == 0 ? EIO : errno));
            out.commit(p + got);
            from += static_cast<uint64_t>(got);
        }
        if (from < to) out.write(std::string_view(memory_).substr(from - spilled_, to - from));
    }

private:
    static constexpr size_t kHeldInMemory = 1 << 20;

    void spill() {
        if (fd_ < 0) {
            fd_ = unnamed_temporary_file();
            if (fd_ < 0) throw std::runtime_error(std::string("cannot hold the feed in a temporary file: ") +
                                                  std::strerror(errno));
        }
        for (size_t at = 0; at < memory_.size();) {
            ssize_t n = ::write(fd_, memory_.data() + at, memory_.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) throw std::runtime_error(std::string("cannot hold the feed in a temporary file: ") +
                                                 std::strerror(n == 0 ? EIO : errno));
            at += static_cast<size_t>(n);
        }
        spilled_ += memory_.size();
        memory_.clear();
    }

    std::string memory_;
    int fd_ = -1;
    uint64_t spilled_ = 0;
};

using PageHash = std::array<uint64_t, 2>;

class AtomExport final : public ExportSink {
public:
    AtomExport(const ExportContext& context, ExportOutput& out)
        : out_(out),
          board_(markup_escaped(cp437_text_utf8(context.board_name ? *context.board_name
                                                                : outside_text_to_cp437(context.title)))),
          url_(markup_escaped(context.options.url.value_or(""))),
          self_(markup_escaped(context.options.self.value_or(""))),
          lang_(context.options.lang.value_or(kFeedLanguage)),
          pages_(context.options.pages.value_or(kFeedPages)),
          file_time_(context.file_time ? static_cast<std::time_t>(*context.file_time) : std::time(nullptr)) {}

    void begin() override {
        put("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"" + lang_ + "\">\n"
            "  <title>" + board_ + "</title>\n"
            "  <id>" + url_ + "</id>\n"
            "  <updated>" + rfc3339_local(file_time_) + "</updated>\n"
            "  <author><name>" + board_ + "</name></author>\n"
            "  <link href=\"" + url_ + "\"/>\n" +
            (self_.empty() ? "" : "  <link rel=\"self\" type=\"application/atom+xml\" href=\"" + self_ + "\"/>\n") +
            "  <generator version=\"" VARNOKE_VERSION "\">varnok-view</generator>\n");
    }

    void page_begin(const PageInfo& page) override {
        // Pages beyond --pages are read and hashed (the copies below an
        // entry count for its id), not written.
        taken_ = written_ < pages_ && page.rows > 0;
        hash_[0] = 0xcbf29ce484222325ULL;
        hash_[1] = 0x84222325cbf29ce4ULL;
        if (!taken_) return;
        date_ = calendar_date(page.date);
        head_text_.reset();
        head_written_ = false;
        empty_pending_ = any_ = false;
        row_ = 0;
    }

    void row(const ScreenRow& cells) override {
        mix_row(hash_, cells);
        if (!taken_) return;
        if (!head_written_) {
            // The head waits for the first rows, which hold the title line.
            head_text_.row(cells);
            if (++row_ >= kHeadRows) write_entry_head();
            return;
        }
        char text[kRowTextRoom];
        size_t n = row_text_into(cells, text);
        if (n == 0) {
            empty_pending_ = any_;
            return;
        }
        if (empty_pending_) put("\n");
        empty_pending_ = false;
        any_ = true;
        write_escaped(std::string_view(text, n));
        put("\n");
    }

    void page_end(const PageInfo& page) override {
        PageHash hash{hash_[0], hash_[1]};
        if (!taken_) {
            // A page below the entries: a copy of one of them, if it shows the same.
            if (page.rows > 0) {
                auto same = seen_.find(hash);
                if (same != seen_.end()) ++same->second;
            }
            return;
        }
        if (!head_written_) write_entry_head();
        put("</content>\n    <id>");
        // The id is written once the whole file has been read: from here on
        // the feed is held.
        holding_ = true;
        entries_.push_back({hash, seen_[hash]++, held_.size()});
        put("</id>\n  </entry>\n");
        ++written_;
    }

    void end(const ExportTotals&) override {
        put("</feed>\n");
        if (!holding_) return;
        uint64_t from = 0;
        for (const Entry& e : entries_) {
            held_.copy(from, e.id_at, out_);
            // Pages that show the same are told apart by how many copies
            // lie below them: the oldest keeps its page's own id, so no id
            // changes when new pages come on top.
            uint64_t below = seen_[e.hash] - e.copies_above - 1;
            uint64_t hash[2] = {e.hash[0], e.hash[1]};
            if (below > 0) mix(hash, below);
            out_.write(uuid_urn(hash));
            from = e.id_at;
        }
        held_.copy(from, held_.size(), out_);
    }

private:
    struct Entry {
        PageHash hash;
        uint64_t copies_above;   // pages above it that show the same
        uint64_t id_at;          // where its id goes in the held feed
    };

    // Until the first entry's id, straight out; from there on, held.
    void put(std::string_view bytes) {
        if (holding_) held_.write(bytes);
        else out_.write(bytes);
    }

    void write_entry_head() {
        NewsDate shown = date_ ? *date_ : local_date(file_time_);
        std::string updated = date_ ? rfc3339_local_midnight(*date_) : rfc3339_local(file_time_);
        char date[48];
        std::snprintf(date, sizeof date, "%s %d %d", kMonths[shown.month - 1], shown.day, shown.year);
        put("  <entry>\n"
            "    <title>" + board_ + ", " + date + "</title>\n"
            "    <updated>" + updated + "</updated>\n"
            "    <link href=\"" + url_ + "\"/>\n"
            "    <content type=\"text\">");
        head_written_ = true;
        // The rows held for the head, and from now on row by row.
        std::string held = head_text_.take_complete();
        write_escaped(held);
        any_ = !held.empty();
        empty_pending_ = head_text_.empty_pending();
        head_text_.reset();
    }

    // Escapes as it writes: a page may be a gigabyte of text. The runs
    // between the characters that need it are copied whole.
    void write_escaped(std::string_view text) {
        if (holding_) {
            held_.write(markup_escaped(text));
            return;
        }
        for (size_t at = 0; at < text.size();) {
            size_t n = std::min(text.size() - at, ExportOutput::kRoom / 8);
            char* p = out_.reserve(n * 6);
            const char* from = text.data() + at;
            const char* const end = from + n;
            while (from < end) {
                const char* run = from + unescaped_run(from, static_cast<size_t>(end - from));
                p = std::copy(from, run, p);
                if (run == end) break;
                switch (*run) {
                    case '&': p = std::copy_n("&amp;", 5, p); break;
                    case '<': p = std::copy_n("&lt;", 4, p); break;
                    case '>': p = std::copy_n("&gt;", 4, p); break;
                    default: p = std::copy_n("&quot;", 6, p); break;
                }
                from = run + 1;
            }
            out_.commit(p);
            at += n;
        }
    }

    ExportOutput& out_;
    std::string board_, url_, self_;   // escaped
    std::string lang_;
    uint64_t pages_;
    std::time_t file_time_;
    uint64_t written_ = 0;

    // The entry being written.
    bool taken_ = false;
    std::optional<NewsDate> date_;
    PageTextBuilder head_text_;      // the rows before the head is written
    bool head_written_ = false;
    bool empty_pending_ = false;     // an empty row waits for text after it
    bool any_ = false;               // the entry has had text
    uint64_t row_ = 0;
    uint64_t hash_[2] = {0, 0};

    bool holding_ = false;
    HeldOutput held_;
    std::vector<Entry> entries_;
    std::map<PageHash, uint64_t> seen_;   // pages seen that show what an entry shows
};

}  // namespace

std::string feed_url_problem(const std::string& url) {
    size_t colon = url.find(':');
    bool scheme = colon != std::string::npos && colon > 0 &&
                  std::isalpha(static_cast<unsigned char>(url[0]));
    for (size_t i = 1; scheme && i < colon; ++i) {
        char c = url[i];
        scheme = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    }
    if (!scheme || colon + 1 >= url.size()) return "--url needs an absolute address such as https://bbs.example/news";
    if (!xml_safe(url) || url.find_first_of(" \t\n") != std::string::npos)
        return "--url must be UTF-8 without blanks or control characters";
    return "";
}

std::string feed_language_problem(const std::string& tag) {
    // RFC 5646's langtag: language (2-3 letters, or 4-8), up to three
    // extlangs, script, region, variants, extensions, private use; or private
    // use alone ("x-..."). Subtags of letters and digits, 1-8 long.
    std::vector<std::string> subtags;
    for (size_t at = 0;;) {
        size_t dash = tag.find('-', at);
        subtags.push_back(tag.substr(at, dash == std::string::npos ? std::string::npos : dash - at));
        if (dash == std::string::npos) break;
        at = dash + 1;
    }
    auto all = [](const std::string& s, int (*is)(int)) {
        return std::all_of(s.begin(), s.end(), [is](char c) { return is(static_cast<unsigned char>(c)) != 0; });
    };
    const std::string problem = "--lang needs a language tag such as en, de-CH or sr-Latn, not \"" + tag + "\"";
    for (const std::string& s : subtags)
        if (s.empty() || s.size() > 8 || !all(s, std::isalnum)) return problem;
    size_t i = 0;
    const size_t n = subtags.size();
    auto len = [&](size_t at) { return subtags[at].size(); };
    if (subtags[0] == "x" || subtags[0] == "X") {
        return n > 1 ? "" : problem;
    }
    if (!all(subtags[0], std::isalpha) || len(0) < 2) return problem;
    ++i;
    if (len(0) <= 3)
        for (int extlang = 0; extlang < 3 && i < n && len(i) == 3 && all(subtags[i], std::isalpha); ++extlang) ++i;
    if (i < n && len(i) == 4 && all(subtags[i], std::isalpha)) ++i;   // script
    if (i < n && ((len(i) == 2 && all(subtags[i], std::isalpha)) || (len(i) == 3 && all(subtags[i], std::isdigit))))
        ++i;   // region
    while (i < n && (len(i) >= 5 || (len(i) == 4 && std::isdigit(static_cast<unsigned char>(subtags[i][0])))))
        ++i;   // variants
    while (i < n && len(i) == 1 && subtags[i] != "x" && subtags[i] != "X") {   // extensions
        size_t first = ++i;
        while (i < n && len(i) >= 2) ++i;
        if (i == first) return problem;
    }
    if (i < n && (subtags[i] == "x" || subtags[i] == "X")) {
        if (i + 1 >= n) return problem;
        i = n;
    }
    return i == n ? "" : problem;
}

std::optional<std::string> derived_self_url(const std::string& url, const std::string& out) {
    size_t slash = out.rfind('/');
    std::string name = slash == std::string::npos ? out : out.substr(slash + 1);
    size_t authority = url.find("://");
    if (out == "-" || out.rfind("/dev/", 0) == 0 || name.empty() || authority == std::string::npos)
        return std::nullopt;
    std::string base = url.substr(0, url.find_first_of("?#"));
    size_t path = base.find('/', authority + 3);
    if (path == std::string::npos) base += '/';
    else base.erase(base.rfind('/') + 1);
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            base += static_cast<char>(c);
        } else {
            base += '%';
            base += kHex[c >> 4];
            base += kHex[c & 15];
        }
    }
    return base;
}

std::string rfc3339_local(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return rfc3339(local);
}

std::string rfc3339_local_midnight(const NewsDate& date) {
    std::tm midnight{};
    midnight.tm_year = date.year - 1900;
    midnight.tm_mon = date.month - 1;
    midnight.tm_mday = date.day;
    midnight.tm_isdst = -1;
    // Where a clock change skips midnight, the day starts at the first time
    // that exists.
    return rfc3339_local(std::mktime(&midnight));
}


std::unique_ptr<ExportSink> make_atom_export(const ExportContext& context, ExportOutput& out) {
    return std::make_unique<AtomExport>(context, out);
}
