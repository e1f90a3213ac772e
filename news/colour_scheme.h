#pragma once
#include <string>
// The colour scheme (0, 1 or 2) of the new page, from the second line of the
// current newsletter file.
int probe_colour_scheme(const std::string& newsletter_path);
