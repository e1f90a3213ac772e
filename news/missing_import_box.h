// The box shown when there is no import file; it stays on the screen.
#pragma once

void show_missing_import_box();
