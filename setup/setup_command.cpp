#include "setup/setup_command.h"

const char* const kSetupUsage =
    "Usage: varnok-setup DIR --owner USER[:GROUP] [--create-owner] [--name NAME]\n"
    "                    [--pages N] [--update-links]\n"
    "Makes a board in DIR for the account USER: DISP/ and HTTP/, VARNOK.CFG with\n"
    "the board's name and page limit, the web page templates VKSTART.HTM and\n"
    "VKEND.HTM, HTTP/index.html when there is none, and links to varnok,\n"
    "varnok-view, varnok-post and VARNOK.HLP beside this program; all of it\n"
    "owned by USER and its group, group-writable. Then it prints the cron line\n"
    "and the systemd units to enable for DIR. A DIR that holds a VARNOK.CFG\n"
    "already is refused.\n"
    "\n"
    "  --owner USER[:GROUP]  the board's account (a name or a number), and its\n"
    "                        group (default: the account's own group)\n"
    "  --create-owner        make USER first, as a system account without a\n"
    "                        login shell whose home is DIR (root only)\n"
    "  --name NAME           the board's name, the web page's heading, at most\n"
    "                        78 characters (default: My Board)\n"
    "  --pages N             how many earlier pages the newsletter keeps, 0 to\n"
    "                        9999 (default: 10)\n"
    "  --update-links        on a board that exists, only make the links again\n"
    "                        (after the programs moved); --owner may then be\n"
    "                        left out: the links go to DIR's owner\n"
    "  --help                show this help and exit\n"
    "  --version             show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 the board could not be made (nothing is left half\n"
    "made but what the message names), 2 bad command line.\n";

namespace {

bool parse_pages(const std::string& text, int& out) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(text);
    return true;
}

}  // namespace

std::optional<SetupCommand> parse_setup_command(const std::vector<std::string>& args, std::string& error) {
    SetupCommand command;
    std::vector<std::string> directories;
    bool options = true;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        if (!options || a.empty() || a[0] != '-') {
            directories.push_back(a);
        } else if (a == "--") {
            options = false;
        } else if (a == "--help") {
            command.action = SetupCommand::Action::help;
            return command;
        } else if (a == "--version") {
            command.action = SetupCommand::Action::version;
            return command;
        } else if (a == "--create-owner") {
            command.create_owner = true;
        } else if (a == "--update-links") {
            command.update_links = true;
        } else if (a == "--owner") {
            std::string value = has_value ? args[++i] : "";
            size_t colon = value.find(':');
            command.owner = value.substr(0, colon);
            command.group = colon == std::string::npos ? "" : value.substr(colon + 1);
            if (command.owner.empty() || (colon != std::string::npos && command.group.empty())) {
                error = "--owner needs an account, USER or USER:GROUP";
                return std::nullopt;
            }
        } else if (a == "--name") {
            if (!has_value) {
                error = "--name needs the board's name";
                return std::nullopt;
            }
            command.board_name = args[++i];
        } else if (a == "--pages") {
            if (!has_value || !parse_pages(args[++i], command.page_limit)) {
                error = "--pages needs a number from 0 to 9999";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (directories.size() != 1) {
        error = directories.empty() ? "give the board's directory" : "give one board directory";
        return std::nullopt;
    }
    command.directory = directories[0];
    if (command.owner.empty() && !command.update_links) {
        error = "--owner names the account that owns the board";
        return std::nullopt;
    }
    if (command.create_owner && command.group.size()) {
        error = "--create-owner makes the account with a group of its name: give --owner USER alone";
        return std::nullopt;
    }
    return command;
}
