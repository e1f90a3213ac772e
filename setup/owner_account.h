// The account a new board belongs to.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

struct BoardOwner {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string name;   // the account's name, or its number when it has none
    std::string group;  // the group's name, or its number
};

// The account and group of `owner` and `group` (names or numbers; an
// empty group is the account's own). A number needs no account of its
// own: a number without one gives the group of the same number. Nothing,
// with `error` set, for a name that names no account or group.
std::optional<BoardOwner> find_owner(const std::string& owner, const std::string& group, std::string& error);

// Makes `name` a system account with a group of its name, no login shell,
// and `home` as its home directory (not made by useradd). False, with
// `error` set, when useradd fails or cannot be run.
bool create_system_account(const std::string& name, const std::string& home, std::string& error);
