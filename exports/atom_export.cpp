#include "exports/atom_export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "display/byte_scan.h"
#include "exports/page_facts.h"
#include "exports/page_text.h"
#include "exports/text_export.h"
#include "exports/xml_text.h"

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

class AtomExport final : public ExportSink {
public:
    AtomExport(const ExportContext& context, ExportOutput& out)
        : out_(out),
          board_(xml_escaped(cp437_text_utf8(context.board_name ? *context.board_name : context.title))),
          url_(xml_escaped(context.options.url.value_or(""))),
          pages_(context.options.pages.value_or(kFeedPages)),
          file_time_(context.file_time ? static_cast<std::time_t>(*context.file_time) : std::time(nullptr)) {}

    void begin() override {
        out_.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                   "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
                   "  <title>" + board_ + "</title>\n"
                   "  <id>" + url_ + "</id>\n"
                   "  <updated>" + rfc3339_local(file_time_) + "</updated>\n"
                   "  <author><name>" + board_ + "</name></author>\n"
                   "  <link href=\"" + url_ + "\"/>\n"
                   "  <generator version=\"" VARNOKE_VERSION "\">varnok-view</generator>\n");
    }

    void page_begin(const PageInfo& page) override {
        // Pages beyond --pages are read (the pass goes on) and dropped.
        taken_ = written_ < pages_ && page.rows > 0;
        if (!taken_) return;
        date_ = calendar_date(page.date);
        head_text_.reset();
        head_written_ = false;
        empty_pending_ = any_ = false;
        row_ = 0;
        hash_[0] = 0xcbf29ce484222325ULL;
        hash_[1] = 0x84222325cbf29ce4ULL;
    }

    void row(const ScreenRow& cells) override {
        if (!taken_) return;
        mix_row(hash_, cells);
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
        if (empty_pending_) out_.put('\n');
        empty_pending_ = false;
        any_ = true;
        write_escaped(std::string_view(text, n));
        out_.put('\n');
    }

    void page_end(const PageInfo&) override {
        if (!taken_) return;
        if (!head_written_) write_entry_head();
        // Two pages that show the same get ids of their own: the later
        // one's hash goes on with a count.
        std::string id = uuid_urn(hash_);
        for (uint8_t n = 1; ids_.count(id); ++n) {
            mix(hash_, n);
            id = uuid_urn(hash_);
        }
        ids_.insert(id);
        out_.write("</content>\n    <id>" + id + "</id>\n  </entry>\n");
        ++written_;
    }

    void end(const ExportTotals&) override { out_.write("</feed>\n"); }

private:
    void write_entry_head() {
        NewsDate shown = date_ ? *date_ : local_date(file_time_);
        std::string updated = date_ ? rfc3339_local_midnight(*date_) : rfc3339_local(file_time_);
        char date[48];
        std::snprintf(date, sizeof date, "%s %d %d", kMonths[shown.month - 1], shown.day, shown.year);
        out_.write("  <entry>\n"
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
    std::string board_, url_;   // escaped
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
    std::set<std::string> ids_;   // within one feed, every id once
    uint64_t hash_[2] = {0, 0};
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
