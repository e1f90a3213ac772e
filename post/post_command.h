// varnok-post's command line: [--board DIR] [FILE | -], [--board DIR]
// --from-echomail PATH --area TAG, --help, --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct PostCommand {
    enum class Action { post, help, version } action = Action::post;
    std::string board;   // --board DIR; "" for the program's own directory
    std::string file;    // "" or "-" for standard input
    std::string echomail;   // --from-echomail PATH: a packet, or a directory of them; "" without
    std::string area;       // --area TAG: the echo whose messages are taken
};

extern const char* const kPostUsage;

// Nothing, with `error` set, for a command line that is no valid one.
std::optional<PostCommand> parse_post_command(const std::vector<std::string>& args, std::string& error);
