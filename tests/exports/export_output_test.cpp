// The export's output: bytes handed over in pieces of every size, through
// its buffer filled and written many times over, reach the file in their
// order; a write that fails is reported when the output is flushed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "support/board.h"
#include "exports/export_output.h"

namespace {

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ExportOutputTest, PiecesOfEverySizeArriveInTheirOrder) {
    TempBoard board;
    const std::string path = board.path("OUT.TXT");
    std::mt19937 random(5);
    std::string expected;
    {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ExportOutput out(fd);
        // Past a few megabytes: every buffer is filled and written more than once.
        for (int piece = 0; expected.size() < (5u << 20); ++piece) {
            const size_t n = random() % (piece % 7 == 0 ? ExportOutput::kRoom : 300) + 1;
            std::string bytes(n, '\0');
            for (char& c : bytes) c = static_cast<char>('a' + random() % 26);
            switch (piece % 3) {
            case 0: {
                char* to = out.reserve(n);
                std::memcpy(to, bytes.data(), n);
                out.commit(to + n);
                break;
            }
            case 1: out.write(bytes); break;
            default:
                bytes[n / 2] = '\n';
                out.write_text(bytes);
                bytes.replace(n / 2, 1, "\r\n");
            }
            expected += bytes;
            ASSERT_EQ(out.written(), expected.size());
        }
        ASSERT_TRUE(out.flush());
        close(fd);
    }
    std::string written = read_whole(path);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "the bytes differ from offset " << std::mismatch(written.begin(), written.end(), expected.begin()).first - written.begin();
}

TEST(ExportOutputTest, AFailedWriteIsReportedAtTheFlush) {
    int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    ExportOutput out(fd);
    for (int i = 0; i < 64; ++i) out.write(std::string(100000, 'x'));
    errno = 0;
    EXPECT_FALSE(out.flush());
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(out.failed());
    close(fd);
}

}  // namespace
