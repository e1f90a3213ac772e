#pragma once
// Video, the saved screen and cursor, the quit keys and the help definition.
void set_up_console();
