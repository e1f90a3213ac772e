#include "ftn/packet_drop.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "dosfs/file_error.h"
#include "dosfs/replace_file.h"
#include "ftn/bounded_read.h"

namespace {

constexpr int kNameTries = 16;

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

std::string with_slash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool write_whole(const std::string& path, const std::string& bytes, std::string& error) {
    FileReplacement replacement;
    if (!replacement.begin(path, FileReplacement::NonRegular::refuse) || !replacement.file().write_raw(bytes) ||
        !replacement.commit()) {
        error = "cannot write " + path + ": " + file_error_text(errno, path);
        return false;
    }
    return true;
}

std::string node_stem(const FtnAddress& a) { return hex(a.net, 4) + hex(a.node, 4); }

}  // namespace

std::string bso_packet_name(const FtnAddress& uplink) {
    if (uplink.point) return node_stem(uplink) + ".pnt/" + hex(uplink.point, 8) + ".out";
    return node_stem(uplink) + ".out";
}

std::string bso_busy_name(const FtnAddress& uplink) {
    if (uplink.point) return node_stem(uplink) + ".pnt/" + hex(uplink.point, 8) + ".bsy";
    return node_stem(uplink) + ".bsy";
}

std::string drop_packet(const std::string& dir, const std::string& bytes, std::string& error) {
    for (int i = 0; i < kNameTries; ++i) {
        unsigned random = 0;
        if (getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            random = static_cast<unsigned>(std::time(nullptr)) + static_cast<unsigned>(i) * 2654435761u;
        const std::string path = with_slash(dir) + hex(random, 8) + ".pkt";
        if (exists(path)) continue;
        return write_whole(path, bytes, error) ? path : "";
    }
    error = "no free packet name in " + dir;
    return "";
}

std::string add_to_outbound(const std::string& dir, const FtnAddress& uplink, const PacketHeader& header,
                            const std::vector<PackedMessage>& messages, std::string& error) {
    const std::string base = with_slash(dir);
    if (uplink.point && mkdir((base + node_stem(uplink) + ".pnt").c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot make " + base + node_stem(uplink) + ".pnt: " + file_error_text(errno, base);
        return "";
    }
    const std::string busy = base + bso_busy_name(uplink);
    int flag = open(busy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (flag < 0) {
        error = errno == EEXIST ? "the outbound for " + ftn_address_text(uplink) + " is busy (" + busy +
                                      " is there: a mailer or tosser is at work on it); nothing was added"
                                : "cannot make the busy flag " + busy + ": " + file_error_text(errno, busy);
        return "";
    }
    char pid[32];
    int n = std::snprintf(pid, sizeof pid, "%d\n", static_cast<int>(getpid()));
    // The process id in the flag tells a sysop who holds it; the flag works
    // by its name alone, so a failed write changes nothing.
    const ssize_t written = write(flag, pid, static_cast<size_t>(n));
    (void)written;
    close(flag);

    const std::string path = base + bso_packet_name(uplink);
    std::string bytes;
    bool done = false;
    if (read_small_file(path, kLongestPacket, bytes)) {
        PacketReading waiting = read_packet(bytes);
        if (waiting.fault) {
            error = path + ": offset " + std::to_string(waiting.fault_offset) + ": " + *waiting.fault +
                    "; the waiting packet was left as it is and nothing was added";
        } else {
            bytes.resize(waiting.end_offset);
            bytes += packed_messages_bytes(messages);
            bytes.append(2, '\0');
            done = write_whole(path, bytes, error);
        }
    } else if (errno == ENOENT) {
        done = write_whole(path, packet_bytes(header, messages), error);
    } else {
        error = "cannot read the waiting packet " + path + ": " + file_error_text(errno, path);
    }
    unlink(busy.c_str());
    return done ? path : "";
}
