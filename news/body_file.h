// The first pass over the import file: the body file, one framed body line
// for every piece of news text.
#pragma once

#include <string>

// Writes the body file from the import file. Ends the run when the import
// file cannot be read (with the missing import box) or the body file cannot
// be written.
void write_body_file(const std::string& import_path, const std::string& body_path);
