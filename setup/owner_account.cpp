#include "setup/owner_account.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

bool is_number(const std::string& text) {
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The shell a login should not get: Debian's, else the older place.
const char* no_login_shell() {
    return access("/usr/sbin/nologin", X_OK) == 0 ? "/usr/sbin/nologin" : "/sbin/nologin";
}

}  // namespace

std::optional<BoardOwner> find_owner(const std::string& owner, const std::string& group, std::string& error) {
    BoardOwner found;
    const passwd* account = is_number(owner) ? getpwuid(static_cast<uid_t>(std::stoul(owner))) : getpwnam(owner.c_str());
    if (account) {
        found.uid = account->pw_uid;
        found.gid = account->pw_gid;
        found.name = account->pw_name;
    } else if (is_number(owner)) {
        found.uid = found.gid = static_cast<uid_t>(std::stoul(owner));
        found.name = owner;
    } else {
        error = "there is no account " + owner + " (--create-owner makes one)";
        return std::nullopt;
    }
    if (!group.empty()) {
        const struct group* g = is_number(group) ? getgrgid(static_cast<gid_t>(std::stoul(group))) : getgrnam(group.c_str());
        if (g) {
            found.gid = g->gr_gid;
        } else if (is_number(group)) {
            found.gid = static_cast<gid_t>(std::stoul(group));
        } else {
            error = "there is no group " + group;
            return std::nullopt;
        }
    }
    const struct group* g = getgrgid(found.gid);
    found.group = g ? g->gr_name : std::to_string(found.gid);
    return found;
}

bool create_system_account(const std::string& name, const std::string& home, std::string& error) {
    // Only what useradd itself accepts gets as far as it, and never as an
    // option: the name follows "--".
    if (name.empty() || name[0] == '-' || name.size() > 32 ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") != std::string::npos) {
        error = "the account name " + name + " is not one useradd makes (lower-case letters, digits, \"_\", \"-\")";
        return false;
    }
    std::vector<std::string> args = {"useradd", "--system", "--user-group", "--home-dir", home,
                                     "--no-create-home", "--shell", no_login_shell(), "--", name};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) {
        error = std::string("useradd cannot be started: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        execv("/usr/sbin/useradd", argv.data());
        execvp("useradd", argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "useradd cannot be run (is the passwd package installed, and /usr/sbin on PATH?)"
                    : "useradd could not make the account " + name + " (its message is above)";
        return false;
    }
    return true;
}
