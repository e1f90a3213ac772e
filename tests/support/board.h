// A throw-away board directory for a test: the home directory with DISP/
// and HTTP/, a VARNOK.CFG, and the test's current directory inside it.
#pragma once

#include <string>
#include <vector>

class TempBoard {
public:
    // Makes the board with DISP/ and HTTP/ and chdirs into it.
    TempBoard();
    ~TempBoard();

    const std::string& home() const { return home_; }     // with trailing "/"
    std::string path(const std::string& name) const { return home_ + name; }
    // The program path that makes this board the home directory.
    std::string program() const { return home_ + "varnok"; }

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    void remove(const std::string& name) const;
    // A VARNOK.CFG naming `newsletter`, `board_name` and `page_limit`.
    void write_config(const std::string& newsletter, const std::string& board_name, int page_limit) const;

private:
    std::string home_;
    std::string previous_cwd_;
};

std::string read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::string& bytes);
