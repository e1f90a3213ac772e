// A complete file renamed into the place of another: where that can be done,
// the target gets the file's content with its own old mode, links stay as
// they were, and the directory holds no second copy; where it cannot, the
// target is left as it was for the temporary-file way.
#include "dosfs/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/board.h"

namespace {

const LinkTrust kTrust{geteuid()};

TrustedTarget target_of(const std::string& path) {
    TrustedTarget target;
    resolve_trusted(path, kTrust, target);
    return target;
}

class RenameIntoPlace : public ::testing::Test {
protected:
    // Writes "work" and renames it over `path`.
    bool rename_work(const std::string& path) {
        board.write("work", "new content\r\n");
        int fd = open(board.path("work").c_str(), O_RDONLY);
        bool done = rename_into_place(fd, board.path("work"), target_of(path));
        close(fd);
        return done;
    }
    unsigned mode_of(const std::string& name) {
        struct stat st;
        return stat(board.path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    TempBoard board;
};

TEST_F(RenameIntoPlace, ARegularTargetTakesTheFileWithItsOwnMode) {
    board.write("NEWS.BBS", "old\r\n");
    chmod(board.path("NEWS.BBS").c_str(), 0640);
    ASSERT_TRUE(rename_work(board.path("NEWS.BBS")));
    EXPECT_EQ(board.read("NEWS.BBS"), "new content\r\n");
    EXPECT_EQ(mode_of("NEWS.BBS"), 0640u);
    EXPECT_FALSE(board.exists("work"));
    // A missing target is created with the mode a new file gets.
    mode_t mask = umask(022);
    ASSERT_TRUE(rename_work(board.path("NEW.BBS")));
    umask(mask);
    EXPECT_EQ(mode_of("NEW.BBS"), 0644u);
}

TEST_F(RenameIntoPlace, ALinkedTargetIsReplacedAndTheLinkStays) {
    std::filesystem::create_directory(board.path("real"));
    board.write("real/NEWS.BBS", "old\r\n");
    ASSERT_EQ(symlink("real/NEWS.BBS", board.path("NEWS.BBS").c_str()), 0);
    ASSERT_TRUE(rename_work(board.path("NEWS.BBS")));
    struct stat st;
    ASSERT_EQ(lstat(board.path("NEWS.BBS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(board.read("real/NEWS.BBS"), "new content\r\n");
}

TEST_F(RenameIntoPlace, WhereItCannotTheTargetStaysAsItWas) {
    // A FIFO is no file to rename over.
    ASSERT_EQ(mkfifo(board.path("FIFO.BBS").c_str(), 0644), 0);
    EXPECT_FALSE(rename_work(board.path("FIFO.BBS")));
    EXPECT_TRUE(board.exists("work"));
    // A file of two names: renaming it would leave the newsletter shared.
    board.write("NEWS.BBS", "old\r\n");
    board.write("work", "new content\r\n");
    ASSERT_EQ(link(board.path("work").c_str(), board.path("other").c_str()), 0);
    int fd = open(board.path("work").c_str(), O_RDONLY);
    EXPECT_FALSE(rename_into_place(fd, board.path("work"), target_of(board.path("NEWS.BBS"))));
    close(fd);
    EXPECT_EQ(board.read("NEWS.BBS"), "old\r\n");
    // The name no longer the file that is open.
    unlink(board.path("other").c_str());
    fd = open(board.path("work").c_str(), O_RDONLY);
    board.remove("work");
    board.write("work", "someone else's\r\n");
    EXPECT_FALSE(rename_into_place(fd, board.path("work"), target_of(board.path("NEWS.BBS"))));
    close(fd);
    EXPECT_EQ(board.read("NEWS.BBS"), "old\r\n");
    // Another file system.
    struct stat here, shm;
    if (stat("/dev/shm", &shm) == 0 && stat(board.home().c_str(), &here) == 0 && shm.st_dev != here.st_dev) {
        const std::string elsewhere = "/dev/shm/varnoke-rename-test-" + std::to_string(getpid());
        write_file_bytes(elsewhere, "old\r\n");
        EXPECT_FALSE(rename_work(elsewhere));
        EXPECT_EQ(read_file_bytes(elsewhere), "old\r\n");
        unlink(elsewhere.c_str());
    }
}

}  // namespace
