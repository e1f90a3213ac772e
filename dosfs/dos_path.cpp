#include "dosfs/dos_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <climits>

std::string with_slashes(const std::string& path) {
    std::string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` but for case, or "".
std::string find_case_insensitive(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

std::string resolve_dos_path(const std::string& path) {
    if (path.empty() || exists(path)) return path;
    std::string out;
    size_t pos = 0;
    if (path[0] == '/') {
        out = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (!part.empty() && part != "." && part != "..") {
            std::string candidate = out + part;
            if (!exists(candidate)) {
                std::string match = find_case_insensitive(out, part);
                if (!match.empty()) candidate = out + match;
            }
            out = candidate;
        } else {
            out += part;
        }
        if (slash == std::string::npos) break;
        out += '/';
        pos = slash + 1;
    }
    return out;
}

std::string full_path(const std::string& path) {
    std::string real = resolve_dos_path(path);
    // The directory as the system finds it ("." and ".." gone), the name
    // as it is: a file that does not exist yet is named all the same.
    size_t slash = real.rfind('/');
    std::string dir = slash == std::string::npos ? "." : real.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? real : real.substr(slash + 1);
    char resolved[PATH_MAX];
    std::string base;
    if (realpath(dir.c_str(), resolved)) {
        base = resolved;
    } else {
        // A directory that does not exist: the path as written, from the
        // current directory.
        if (!real.empty() && real[0] == '/') return real;
        if (!getcwd(resolved, sizeof resolved)) return real;
        base = resolved;
        name = real;
    }
    if (base != "/") base += '/';
    return base + name;
}

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool remove_dos_file(const std::string& path) {
    std::string real = resolve_dos_path(path);
    if (unlink(real.c_str()) == 0) return true;
    return errno == ENOENT;
}
