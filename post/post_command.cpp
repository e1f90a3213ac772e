#include "post/post_command.h"

const char* const kPostUsage =
    "Usage: varnok-post [--board DIR] [FILE]\n"
    "       varnok-post [--board DIR] --from-echomail PATH --area TAG\n"
    "Adds news to the board's import file, DISP/IMPORT.$$$, for the next run of\n"
    "varnok: the text of FILE, or of standard input without FILE or with \"-\".\n"
    "UTF-8 text is written in the board's character set, CP437. The post waits\n"
    "while a run of varnok holds the board, so it never lands in the middle of\n"
    "one.\n"
    "\n"
    "  --board DIR   the board's directory (default: the directory of this\n"
    "                program file, as varnok finds its own)\n"
    "  --from-echomail PATH  post the messages of the FTN echo TAG found in the\n"
    "                packet PATH, or in every *.pkt of the directory PATH, each\n"
    "                once: its subject and sender, then its text\n"
    "  --area TAG    the echo's tag, with --from-echomail\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n"
    "\n"
    "Environment: VARNOKE_LOCK_WAIT, the seconds to wait for the board (5).\n"
    "\n"
    "Exit status: 0 posted, 1 nothing to post or a file that cannot be read or\n"
    "written, 2 bad command line, 3 the board stayed busy, 128+N ended by signal\n"
    "N (with a line that says whether the news was posted). --from-echomail: 0\n"
    "also when no message is new, 1 when a packet was refused (the others post).\n";

std::optional<PostCommand> parse_post_command(const std::vector<std::string>& args, std::string& error) {
    PostCommand command;
    std::vector<std::string> files;
    bool options = true;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!options || a.empty() || a[0] != '-' || a == "-") {
            files.push_back(a);
        } else if (a == "--") {
            options = false;
        } else if (a == "--help") {
            command.action = PostCommand::Action::help;
            return command;
        } else if (a == "--version") {
            command.action = PostCommand::Action::version;
            return command;
        } else if (a == "--board") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--board needs the board's directory";
                return std::nullopt;
            }
            command.board = args[++i];
        } else if (a == "--from-echomail" || a == "--area") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + (a == "--area" ? " needs the echo's tag" : " needs a packet or a directory of packets");
                return std::nullopt;
            }
            (a == "--area" ? command.area : command.echomail) = args[++i];
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (files.size() > 1) {
        error = "give one file of news at most";
        return std::nullopt;
    }
    if (!files.empty()) command.file = files[0];
    if (!command.echomail.empty() && !files.empty()) {
        error = "--from-echomail takes its news from packets: give no FILE with it";
        return std::nullopt;
    }
    if (command.echomail.empty() != command.area.empty()) {
        error = command.area.empty() ? "--from-echomail needs --area TAG" : "--area goes with --from-echomail PATH";
        return std::nullopt;
    }
    return command;
}
