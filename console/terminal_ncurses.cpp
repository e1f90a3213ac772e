// Placeholder until the renderer lands.
#include "console/terminal_ncurses.h"
NcursesTerminal::NcursesTerminal() {}
NcursesTerminal::~NcursesTerminal() {}
void NcursesTerminal::start() {}
void NcursesTerminal::present(const ScreenModel&) {}
uint16_t NcursesTerminal::wait_key() { return 0x011B; }
bool NcursesTerminal::key_waiting() { return false; }
void NcursesTerminal::flush_keys() {}
void NcursesTerminal::bell() {}
void NcursesTerminal::finish(const ScreenModel&, bool) {}
