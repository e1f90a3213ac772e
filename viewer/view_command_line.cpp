#include "viewer/view_command_line.h"

const char* const kViewUsage =
    "Usage: varnok-view [--board NAME] FILE\n"
    "       varnok-view [--board NAME] --html OUT FILE\n"
    "       varnok-view [--board NAME] [--utf8] --ansi OUT FILE\n"
    "Shows a newsletter display file as a caller sees it on an 80 x 25 screen,\n"
    "or writes it as a web page or as ANSI text.\n"
    "\n"
    "  --board NAME  the board name for @SYSTEM.BBSNAME@ (default: line 3 of the\n"
    "                VARNOK.CFG beside FILE)\n"
    "  --html OUT    write one standalone web page to OUT\n"
    "  --ansi OUT    write CP437 text with ANSI colours to OUT\n"
    "  --utf8        with --ansi: UTF-8 text for modern terminals\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "Keys: PgDn, Space or Enter next screen; PgUp previous; Down, Up one row;\n"
    "Home first page; End last page; q or ESC quit.\n"
    "\n"
    "Exit status: 0 done, 1 FILE unreadable, OUT not written or no terminal,\n"
    "2 bad command line.\n";

std::optional<ViewCommand> parse_view_command(const std::vector<std::string>& args, std::string& error) {
    ViewCommand command;
    std::vector<std::string> files;
    bool options = true;
    auto value_of = [&](size_t& i, const std::string& name, std::string& into) {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        into = args[++i];
        return true;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!options || a.empty() || a[0] != '-' || a == "-") {
            files.push_back(a);
        } else if (a == "--") {
            options = false;
        } else if (a == "--help") {
            command.action = ViewCommand::Action::help;
            return command;
        } else if (a == "--version") {
            command.action = ViewCommand::Action::version;
            return command;
        } else if (a == "--board") {
            std::string name;
            if (!value_of(i, a, name)) return std::nullopt;
            command.board_name = name;
        } else if (a == "--html" || a == "--ansi") {
            if (command.action != ViewCommand::Action::view) {
                error = "give one of --html and --ansi";
                return std::nullopt;
            }
            if (!value_of(i, a, command.output)) return std::nullopt;
            command.action = a == "--html" ? ViewCommand::Action::html : ViewCommand::Action::ansi;
        } else if (a == "--utf8") {
            command.utf8 = true;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (files.size() != 1) {
        error = files.empty() ? "no display file given" : "give one display file";
        return std::nullopt;
    }
    if (command.utf8 && command.action != ViewCommand::Action::ansi) {
        error = "--utf8 goes with --ansi";
        return std::nullopt;
    }
    command.file = files[0];
    return command;
}
