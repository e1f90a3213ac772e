// Placeholders until the body file, web page and assembly land.
#include "news/assembly.h"
#include "news/body_and_web_page.h"
#include "news/colour_scheme.h"
int probe_colour_scheme(const std::string&) { return 0; }
void write_body_and_web_page() {}
void show_missing_import_box() {}
void assemble_newsletter(RunMode, int, int, bool) {}
