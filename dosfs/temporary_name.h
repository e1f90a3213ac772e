// The names of the temporary files a run makes beside the files it replaces
// (and of any other scratch file it names for itself): ".varnoke-" + the
// name of the file it stands in for + "." + six letters or digits, in the
// same directory. A run that is killed leaves such a file behind; the next
// run removes it only when the name has this form, the program's own prefix
// included, so a record naming any other file (another program's
// ".name.XXXXXX" among them) removes nothing.
#pragma once

#include <string>

// A new name of that form for a temporary file standing in for `name` (a
// file name, no directory); random, so two runs never choose the same one.
std::string temporary_name_for(const std::string& name);

// Whether `file_name` (no directory) has that form.
bool is_temporary_name(const std::string& file_name);
// Whether it has that form for a file named `name`.
bool is_temporary_name_for(const std::string& file_name, const std::string& name);
