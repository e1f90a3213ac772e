#pragma once
#include <string>
// "%s %2d %d": month abbreviation, day in two columns, year ("Jan  5 1996").
std::string format_date_stamp(int year, int month, int day);
// Sets the run's date stamp from today's date.
void make_date_stamp();
