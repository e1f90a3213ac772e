#pragma once
#include "run/run_state.h"
// Builds the new newsletter (the new page, then at most page_limit earlier
// pages) and puts it in place of the old one.
void assemble_newsletter(RunMode mode, int page_limit, int colour_scheme, bool quiet);
