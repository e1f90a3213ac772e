#pragma once
// The quit confirmation, run by ESC and Alt-X. Returns only when the
// operator declines; on yes the run's temporary files go and the run ends.
void confirm_quit();
// Run by the help window once it has opened: its shadow, and Alt-X.
void on_help_open();
