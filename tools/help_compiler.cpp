// Builds the help file from its readable source:
//   help_compiler SOURCE OUTPUT
// Every problem is reported as "source:line: ..." and no file is written
// then, so a help file is only ever made of pages that the window shows whole.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "help_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: help_compiler SOURCE OUTPUT\n";
        return 2;
    }
    std::string source_path = argv[1], output = argv[2];
    std::ifstream in(source_path, std::ios::binary);
    if (!in) {
        std::cerr << source_path << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    HelpSource source = parse_help_source(text.str(), source_path);
    check_help_source(source, source_path);
    for (const std::string& e : source.errors) std::cerr << e << "\n";
    if (!source.errors.empty()) return 1;

    // Written beside the output and renamed over it, so that a failed write
    // never leaves half a help file behind.
    std::string temporary = output + ".tmp";
    std::string image = help_file_image(source);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << image;
        out.close();
        if (!out) {
            std::cerr << temporary << ": cannot be written\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        std::cerr << output << ": " << ec.message() << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
