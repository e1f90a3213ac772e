// A throw-away board for the benchmark drivers: DISP/, HTTP/, a VARNOK.CFG
// and the program linked in, so the board is the program's home directory;
// the driver works in it while it lives.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace bench {

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The built program next to the bench/ folder this driver runs from.
inline std::filesystem::path default_binary() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "varnok";
}

struct Board {
    // `config` is the whole VARNOK.CFG; "$HOME/" in it stands for the board,
    // which is made in `parent`.
    Board(const std::filesystem::path& binary, const std::string& config,
          const std::filesystem::path& parent = "/tmp") {
        namespace fs = std::filesystem;
        std::string pattern = (parent / "varnoke-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + parent.string());
        home = pattern;
        fs::create_directories(home / "DISP");
        fs::create_directories(home / "HTTP");
        std::string text = config;
        for (size_t at; (at = text.find("$HOME/")) != std::string::npos;)
            text.replace(at, 6, home.string() + "/");
        write_file(home / "VARNOK.CFG", text);
        fs::create_symlink(fs::absolute(binary), home / "varnok");
        fs::current_path(home);
    }
    ~Board() {
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(home, ec);
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    std::filesystem::path program() const { return home / "varnok"; }
    std::filesystem::path home;
};

}  // namespace bench
