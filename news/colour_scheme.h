#pragma once

#include "dosfs/trusted_path.h"

// The colour scheme (0, 1 or 2) of the new page, from the second line of the
// current newsletter file.
int probe_colour_scheme(const TrustedTarget& newsletter);
