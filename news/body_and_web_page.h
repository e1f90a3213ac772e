#pragma once
// Turns the import file into the body file and the web page.
void write_body_and_web_page();
// The box shown when there is no import file; it stays on the screen.
void show_missing_import_box();
