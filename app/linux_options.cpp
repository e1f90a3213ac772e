#include "app/linux_options.h"

#ifndef VARNOKE_VERSION
#error "VARNOKE_VERSION is set by the build from the project's version"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: varnok [/Q | /I | /H]\n"
    "Keeps a BBS's newsletter: each run adds one framed page at the top of the\n"
    "newsletter display file and rewrites the board's web page of the newest news.\n"
    "\n"
    "  (none)     edit mode: type the news in the page editor (F4 saves)\n"
    "  /Q         edit mode, quiet: no falling sweep\n"
    "  /I         import mode: the news from DISP/IMPORT.$$$, no keys needed\n"
    "  /H         show the usage box\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Switches are exact; /q, /i and /h work too. The terminal must be 80 x 25\n"
    "or larger; without one, only /I runs.\n"
    "\n"
    "Files, in the directory that holds the program file (a symlink counts):\n"
    "  VARNOK.CFG        configuration: newsletter file, board name, page limit\n"
    "  VARNOK.HLP        the help that F1 shows\n"
    "  DISP/IMPORT.$$$   the news of a run; DISP/VKBODY.$$$ during a run\n"
    "  HTTP/NEWSLTR.HTM  the web page; VKSTART.HTM, VKEND.HTM its optional templates\n"
    "  NEWS.$$$          the work file, in the current directory\n"
    "\n"
    "Exit status: 0 a completed run, a confirmed quit or /H; 1 a window that\n"
    "cannot open, a missing body file, a declined new newsletter, a bad command\n"
    "line, edit mode without a terminal, a newsletter that cannot be written or\n"
    "is no regular file, a lock file that cannot be used, a bad VARNOKE_LOCK_WAIT\n"
    "or VARNOKE_WEB_HTML (\"raw\" keeps the news' HTML on the web page);\n"
    "2 the usage box or the missing import box cannot be opened;\n"
    "3 another run holds the board or the work file (VARNOKE_LOCK_WAIT sets how\n"
    "long to wait); 4 the screen cannot be saved; 5 VARNOK.CFG cannot be opened;\n"
    "6 the import file in the editor; 7 the import, body, web page or work file.\n"
    "See varnok(1) and varnok-view(1).\n";

}  // namespace

std::optional<std::string> linux_option_answer(const std::vector<std::string>& args) {
    if (args.size() != 2) return std::nullopt;
    if (args[1] == "--help") return kUsage;
    if (args[1] == "--version") return "varnok " VARNOKE_VERSION "\n";
    return std::nullopt;
}
