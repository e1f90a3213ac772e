// Making a board's files in its directory without following anything that
// another account may have put there: every file is made through the
// directory's descriptor, never through a symbolic link, and given to the
// board's owner once it is whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/owner_account.h"

// One file a new board gets when it has none of that name.
struct BoardFile {
    std::string name;          // in the board, or in HTTP/ ("HTTP/index.html")
    std::string_view text;
    bool kept_when_there;      // a file of the name already there stays (else: the board is refused)
};

struct BoardPlan {
    std::string directory;              // as the command line gave it
    BoardOwner owner;
    std::vector<BoardFile> files;       // VARNOK.CFG last: a board is a board once it is there
    std::string program_directory;      // where the links lead, with a trailing "/"
    bool links_only = false;            // --update-links
};

struct BoardResult {
    bool ok = false;
    std::string error;                  // what failed, for standard error
    std::string real_directory;         // the board's absolute path without links
    std::vector<std::string> kept;      // files that were there and stay as they were
};

// The programs and the help file each board links to.
extern const std::vector<std::string> kLinkedFiles;

// Makes the board (or, links_only, its links) as `plan` says.
BoardResult make_board(const BoardPlan& plan);
