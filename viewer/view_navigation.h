// Where each of the viewer's keys goes from a place in the newsletter.
#pragma once

#include <cstdint>

#include "display/display_document.h"
#include "viewer/view_screen.h"

// True for the keys that end the viewer: q, Q and ESC.
bool is_quit_key(uint16_t code);

// The place after `code`: PgDn, Space and Enter go a screen on (to the next
// page after the last screen of one), PgUp a screen back (to the previous
// page's last screen), Down and Up one row (across page ends too), Home to
// the first page, End to the last screen of the last page. Other keys stay.
ViewPlace move_view(DisplayDocument& document, const ViewPlace& place, uint16_t code);
