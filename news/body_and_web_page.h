#pragma once
// Turns the import file into the body file and the web page.
void write_body_and_web_page();
