// What varnok-setup prints once a board is made: how to run it by hand,
// post to it, and run it unattended, with the board's own paths filled in.
#pragma once

#include <string>

#include "setup/owner_account.h"

// `board` is the board's absolute path.
std::string next_steps(const std::string& board, const BoardOwner& owner);
