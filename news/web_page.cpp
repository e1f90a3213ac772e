#include "news/web_page.h"

#include <cerrno>

#include "dosfs/dos_path.h"
#include "dosfs/file_error.h"
#include "dosfs/replace_file.h"
#include "kit/cp437.h"
#include "kit/markup_text.h"
#include "news/checked_output.h"
#include "news/import_text.h"
#include "news/news_text.h"
#include "run/board_lock.h"
#include "run/run_end.h"

namespace {

constexpr const char* kHead = "<HTML>\n<HEAD>\n<TITLE> Newsletter by Varnoke! </TITLE>\n</HEAD>\n";
constexpr const char* kDefaultStart = "\n<body> \n";
constexpr const char* kCentre = "\n<center> \n";
constexpr const char* kBoardBefore = "<h1>", *kBoardAfter = " <I>Newsletter</I></h1>\n<br>\n";
constexpr const char* kDateBefore = "<h3>Last updated on ", *kDateAfter = " </h3>\n</center>\n";
constexpr const char* kNewsStart = "<hr>\n<PRE>\n<STRONG>\n\n";
constexpr const char* kNewsEnd = "\n</STRONG>\n</pre>\n\n\n<hr>\n";
constexpr const char* kDefaultEnd =
    "<center>\n"
    "<H2>Back to the <a href=default.htm>Home Page</a></H2>\n\n"
    "<p><img src=wcpower.gif  alt=[Wildcat! Power] border=2 height=60 width=200 >&reg;</p>\n\n"
    "</center>\n";
constexpr const char* kCreditStart = "<p>\n<br>\n<center>\n<hr>\n";
constexpr const char* kCredit = "<h3>Newsletter made with Varnoke!</h3>\n";
constexpr const char* kFoot = "</center>\n<hr>\n<center>\n\n</BODY>\n</HTML>\n";

// A template is copied piece by piece, unchanged; a missing one leaves its
// default text in its place.
void copy_template_or(const std::string& path, const char* default_text, CheckedOutput& out) {
    DosFile file;
    if (!file.open(path, DosFile::Mode::read, DosFile::regular_only)) {
        out.write(default_text);
        return;
    }
    std::string piece;
    while (file.read_line(piece, kImportLineLimit)) out.write(piece);
}

// Text for the page. Every CP437 byte outside ASCII as a numeric character
// reference to the character it shows, so the page reads right whatever
// character set its templates declare; a control byte as "?", as on the
// callers' screens. "<", ">", "&" and '"' escaped unless `as_html` (a sysop
// who writes HTML in the news turns that on).
std::string on_page(std::string_view text, bool as_html) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            out += "&#" + std::to_string(static_cast<unsigned long>(cp437_to_unicode(byte))) + ";";
        } else if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F) {
            out += '?';
        } else if (as_html) {
            out += c;
        } else {
            append_markup_escaped(out, c);
        }
    }
    return out;
}

// Each news line goes whole onto the page, as the 80-character pieces in
// which the page has always taken it, each after a blank.
void write_news_lines(NewsLines& news, bool as_html, CheckedOutput& out) {
    std::string line;
    while (news.next(line)) {
        for (size_t at = 0; at < line.size(); at += kImportLineLimit - 1)
            out.write(" " + on_page(news_text(line.substr(at, kImportLineLimit - 1), true), as_html));
    }
}

}  // namespace

std::string write_web_page(const WebPageSources& sources, const std::string& path, const LinkTrust& trust) {
    NewsLines news(sources.import_files);
    FileReplacement page;
    // Only a regular file, reached only through trusted links: the web
    // server's account may write HTTP/, and a device or a FIFO there would
    // be overwritten or would hang the run.
    if (!page.begin(path, FileReplacement::NonRegular::refuse, record_temporary_file, trust)) {
        const int error = errno;
        std::string line = file_diagnostic("web page cannot be created at", path, error);
        if (error == file_error::untrusted_link)
            line += " (" + refused_link_text(page.resolved()) + "); the link is left as it is";
        fatal_error(FatalError::import_file_problem, line);
    }
    CheckedOutput out(page.file(), exit_code_of(FatalError::import_file_problem), "the web page", path);
    out.write(kHead);
    copy_template_or(sources.start_template, kDefaultStart, out);
    out.write(kCentre);
    out.write(kBoardBefore + on_page(sources.board_name, false) + kBoardAfter);
    out.write(kDateBefore + sources.date_stamp + kDateAfter);
    out.write(kNewsStart);
    write_news_lines(news, sources.news_as_html, out);
    out.write(kNewsEnd);
    copy_template_or(sources.end_template, kDefaultEnd, out);
    out.write(kCreditStart);
    out.write(kCredit);
    out.write(kFoot);
    errno = 0;
    if (!page.commit()) out.fail(errno);
    if (page.old_link_count() <= 1) return "";
    return "varnok: the web page " + full_path(path) + " had " + std::to_string(page.old_link_count()) +
           " hard links; it is replaced under this name only, and the other names keep the old page\n";
}
