#include "dosfs/temporary_name.h"

#include <sys/random.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <string_view>

namespace {

constexpr size_t kSuffixLength = 6;
constexpr std::string_view kPrefix = ".varnoke-";

// Six letters or digits, as mkstemp would choose them.
std::string random_suffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kSuffixLength];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        unsigned long seed = static_cast<unsigned long>(getpid()) * 2654435761UL ^ static_cast<unsigned long>(clock());
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(seed >>= 5);
    }
    std::string out;
    for (unsigned char b : bytes) out += kLetters[b % (sizeof kLetters - 1)];
    return out;
}

}  // namespace

std::string temporary_name_for(const std::string& name) {
    return std::string(kPrefix) + name + "." + random_suffix();
}

bool is_temporary_name_for(const std::string& file_name, const std::string& name) {
    return is_temporary_name(file_name) && file_name.size() == kPrefix.size() + name.size() + kSuffixLength + 1 &&
           file_name.compare(kPrefix.size(), name.size(), name) == 0;
}

bool is_temporary_name(const std::string& file_name) {
    // The prefix + at least one character + "." + the suffix.
    if (file_name.size() < kPrefix.size() + kSuffixLength + 2 || !file_name.starts_with(kPrefix)) return false;
    const size_t dot = file_name.size() - kSuffixLength - 1;
    if (file_name[dot] != '.' || file_name.find('/') != std::string::npos) return false;
    for (size_t i = dot + 1; i < file_name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(file_name[i]))) return false;
    return true;
}
