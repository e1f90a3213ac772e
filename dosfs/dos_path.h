// File names of a board moved from DOS: "\" may separate directories, and a
// name may exist in another case than the program spells it.
#pragma once

#include <string>

// Turns every "\" into "/" (configuration line 2 may be written either way).
std::string with_slashes(const std::string& path);

// The path to open for `path`: each component that does not exist in exactly
// that spelling is replaced by an existing entry of the same directory whose
// name differs only in case, as DOS would have found it. Components with no
// such entry keep their spelling, so a file created there gets the name as
// the program writes it.
std::string resolve_dos_path(const std::string& path);

// The path as the operator should read it in a message: found as
// resolve_dos_path finds it, its directory absolute and without "." or
// ".." (as realpath gives it); a directory that does not exist is taken as
// written, from the current directory.
std::string full_path(const std::string& path);

// The directory part of `path` ("." when there is none, "/" for the root).
std::string directory_of(const std::string& path);
// The last component of `path`.
std::string name_of(const std::string& path);

// Deletes the file if it exists; true when it is gone afterwards.
bool remove_dos_file(const std::string& path);
