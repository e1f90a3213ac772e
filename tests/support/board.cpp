/*
 * Builds a throw-away board under /tmp and moves the whole test process into it, so relative paths
 * used by a run land there. File names are simply appended to the home directory, which is why it
 * is stored with its trailing slash. Bytes are read and written in binary mode, so CRLF line ends
 * stay as the test gave them.
 */
#include "support/board.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file throws instead of reading as empty, so a test cannot mistake one for the
    // other.
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

TempBoard::TempBoard() {
    char pattern[] = "/tmp/varnoke-board-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    home_ = std::string(pattern) + "/";
    mkdir((home_ + "DISP").c_str(), 0755);
    mkdir((home_ + "HTTP").c_str(), 0755);
    previous_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(home_);
}

TempBoard::~TempBoard() {
    std::error_code ec;
    // The process leaves the directory before it is deleted. Error codes are used because an
    // exception leaving a destructor would end the test program.
    std::filesystem::current_path(previous_cwd_, ec);
    std::filesystem::remove_all(home_, ec);
}

void TempBoard::write(const std::string& name, const std::string& bytes) const { write_file_bytes(path(name), bytes); }
std::string TempBoard::read(const std::string& name) const { return read_file_bytes(path(name)); }
bool TempBoard::exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
void TempBoard::remove(const std::string& name) const { std::filesystem::remove(path(name)); }

void TempBoard::write_config(const std::string& newsletter, const std::string& board_name, int page_limit) const {
    write("VARNOK.CFG", "reserved\r\n" + newsletter + "\r\n" + board_name + "\r\n0\r\n" + std::to_string(page_limit) + "\r\n");
}
