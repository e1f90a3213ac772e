// How a row of the caller's screen is written out by the exports: 79 columns
// always, so that a line fills the width of a newsletter page and nothing
// wraps at the 80th; the 80th only when something was written there.
#pragma once

#include "viewer/page_summary.h"

int export_width(const ScreenRow& row);
