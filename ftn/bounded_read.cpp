#include "ftn/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dosfs/file_error.h"

bool read_small_file(const std::string& path, size_t limit, std::string& out) {
    out.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ELOOP) errno = file_error::symbolic_link;
        return false;
    }
    struct stat st;
    const bool stat_ok = fstat(fd, &st) == 0;
    if (!stat_ok || !S_ISREG(st.st_mode)) {
        const int error = stat_ok ? file_error::not_regular_file : errno;
        close(fd);
        errno = error;
        return false;
    }
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        if (got == 0) break;
        if (out.size() + static_cast<size_t>(got) > limit) {
            close(fd);
            errno = EFBIG;
            return false;
        }
        out.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return true;
}
