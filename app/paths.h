#pragma once
#include <string>
// The program path with the program's own file name taken off, keeping the
// trailing "/"; empty when the path holds no directory.
std::string home_directory_of(const std::string& program_path);
// Sets the run's home directory from the program path.
void derive_home_directory(const std::string& program_path);
// Sets every path of the path table but the newsletter file's.
void set_working_paths(const std::string& home);
