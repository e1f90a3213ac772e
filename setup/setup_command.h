// varnok-setup's command line: DIR --owner USER[:GROUP] [--create-owner]
// [--name NAME] [--pages N] [--update-links], --help, --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct SetupCommand {
    enum class Action { set_up, help, version } action = Action::set_up;
    std::string directory;
    std::string owner;            // an account name or a number, as --owner gave it
    std::string group;            // "" for the owner's own group
    bool create_owner = false;
    std::string board_name = "My Board";
    int page_limit = 10;
    bool update_links = false;
};

extern const char* const kSetupUsage;

// Nothing, with `error` set, for a command line that is no valid one.
std::optional<SetupCommand> parse_setup_command(const std::vector<std::string>& args, std::string& error);
