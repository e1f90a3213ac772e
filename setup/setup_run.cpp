#include "setup/setup_run.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "dosfs/board_files.h"
#include "dosfs/program_home.h"
#include "setup/board_directory.h"
#include "setup/board_name.h"
#include "setup/board_templates.h"
#include "setup/next_steps.h"
#include "setup/owner_account.h"
#include "setup/setup_command.h"

namespace {

constexpr const char* kIndexPage =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Newsletter</title>\n</head>\n"
    "<body>\n<p><a href=\"NEWSLTR.HTM\">The newsletter</a></p>\n</body>\n</html>\n";

SetupOutcome failed(const std::string& message) { return {1, "", "varnok-setup: " + message + "\n"}; }

// VARNOK.CFG as the program reads it: the reserved line, the newsletter
// file (beside the board, as every run starts there), the name, the
// reserved number and the page limit, in CR LF lines.
std::string configuration_text(const std::string& name, int page_limit) {
    return std::string("reserved\r\nNEWS.BBS\r\n") + name + "\r\n0\r\n" + std::to_string(page_limit) + "\r\n";
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string own_program_directory(const std::string& argument0) {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self;
    if (n > 0) {
        self.assign(path, static_cast<size_t>(n));
    } else {
        // Without /proc: the program file as the shell found it.
        const char* search_path = std::getenv("PATH");
        if (!realpath(program_file_of(argument0, search_path ? search_path : "").c_str(), path)) return "";
        self = path;
    }
    return self.substr(0, self.rfind('/') + 1);
}

SetupOutcome run_setup(const std::vector<std::string>& args, const std::string& program_directory) {
    std::string error;
    std::optional<SetupCommand> command = parse_setup_command(args, error);
    if (!command) return {2, "", "varnok-setup: " + error + "\nTry 'varnok-setup --help'.\n"};
    if (command->action == SetupCommand::Action::help) return {0, kSetupUsage, ""};
    if (command->action == SetupCommand::Action::version) return {0, "varnok-setup " VARNOKE_VERSION "\n", ""};

    std::string note;
    std::optional<std::string> name = board_name_in_cp437(command->board_name, error, note);
    if (!name) return failed(error);
    for (const std::string& file : kLinkedFiles)
        if (!is_regular_file(program_directory + file))
            return failed("there is no " + file + " in " + program_directory + ", beside varnok-setup, to link the board to");

    BoardPlan plan;
    plan.directory = command->directory;
    plan.program_directory = program_directory;
    plan.links_only = command->update_links;
    std::string owner = command->owner;
    if (owner.empty()) {
        // --update-links alone: the links go to the board's owner.
        struct stat st;
        if (stat(command->directory.c_str(), &st) != 0) return failed(command->directory + " cannot be looked at");
        owner = std::to_string(st.st_uid);
        command->group = std::to_string(st.st_gid);
    }
    if (command->create_owner) {
        if (geteuid() != 0) return failed("only root may make an account (--create-owner)");
        if (getpwnam(owner.c_str())) return failed("the account " + owner + " exists already: leave out --create-owner");
        if (command->directory.empty() || command->directory[0] != '/')
            return failed("--create-owner needs the board's directory as an absolute path, the account's home");
        if (!create_system_account(owner, command->directory, error)) return failed(error);
    }
    std::optional<BoardOwner> found = find_owner(owner, command->group, error);
    if (!found) return failed(error);
    if (geteuid() != 0 && found->uid != geteuid())
        return failed("only root may make a board for another account than its own");
    plan.owner = *found;

    const std::string config = configuration_text(*name, command->page_limit);
    plan.files = {{board_file::start_template, kStartTemplateText, true},
                  {board_file::end_template, kEndTemplateText, true},
                  {"HTTP/index.html", kIndexPage, true},
                  {board_file::config, config, false}};
    BoardResult result = make_board(plan);
    if (!result.ok)
        return failed(result.error + (command->create_owner ? " (the account " + owner + " was made and stays)" : ""));

    SetupOutcome outcome{0, "", note.empty() ? "" : "varnok-setup: " + note + "\n"};
    for (const std::string& kept : result.kept)
        outcome.err += "varnok-setup: " + result.real_directory + "/" + kept + " was there and is kept as it is\n";
    outcome.out = command->update_links ? "The links of " + result.real_directory + " lead to " + program_directory + ".\n"
                                        : next_steps(result.real_directory, plan.owner);
    return outcome;
}
