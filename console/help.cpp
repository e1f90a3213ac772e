// Placeholder until the help window lands: the definition is kept, F1 is not bound.
#include "console/help.h"

int define_help(const std::string&, uint16_t, uint8_t, uint8_t, uint8_t, uint8_t, std::function<void()>) { return 0; }
int set_help_category(int) { return 0; }
