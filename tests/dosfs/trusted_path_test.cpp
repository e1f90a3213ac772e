// Paths followed only through trusted links and never into /proc, the
// temporary-name form, a new file of a group board, and a
// replaced file that keeps what the old one had.
#include "dosfs/trusted_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "dosfs/file_error.h"
#include "dosfs/replace_file.h"
#include "dosfs/temporary_name.h"
#include "support/board.h"

namespace {

constexpr uid_t kStranger = 4444;

class TrustedPath : public ::testing::Test {
protected:
    // A symbolic link `name` -> `to`, owned by `owner`.
    void link_as(uid_t owner, const std::string& to, const std::string& name) {
        ASSERT_EQ(symlink(to.c_str(), board.path(name).c_str()), 0);
        ASSERT_EQ(lchown(board.path(name).c_str(), owner, static_cast<gid_t>(-1)), 0);
    }
    TempBoard board;
    const LinkTrust trust{geteuid()};
};

TEST_F(TrustedPath, TrustedLinksAreFollowedToTheirDirectory) {
    std::filesystem::create_directories(board.path("real/sub"));
    board.write("real/sub/NEWS.BBS", "x");
    link_as(geteuid(), "real", "dir");
    link_as(0, "sub/NEWS.BBS", "real/news");
    link_as(geteuid(), board.path("real/gone"), "dangling");
    const struct {
        std::string path, directory, name;
    } cases[] = {
        {board.path("dir/sub/NEWS.BBS"), board.path("real/sub"), "NEWS.BBS"},
        {board.path("dir/news"), board.path("real/sub"), "NEWS.BBS"},
        {"dir/./sub/../sub/NEWS.BBS", board.path("real/sub"), "NEWS.BBS"},   // from the board, the current directory
        {board.path("dangling"), board.path("real"), "gone"},                 // a file that may be created there
        {board.path("real/sub/news.bbs"), board.path("real/sub"), "NEWS.BBS"},   // found as DOS would
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TrustedTarget target;
        ASSERT_TRUE(resolve_trusted(c.path, trust, target)) << errno;
        EXPECT_EQ(target.name(), c.name);
        struct stat got, want;
        ASSERT_EQ(fstat(target.dir_fd(), &got), 0);
        ASSERT_EQ(stat(c.directory.c_str(), &want), 0);
        EXPECT_EQ(got.st_ino, want.st_ino);
    }
}

TEST_F(TrustedPath, ALinkOfAnotherAccountAnywhereOnTheWayIsRefusedAndNamed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link away";
    std::filesystem::create_directories(board.path("real"));
    link_as(kStranger, "real", "dir");
    link_as(kStranger, "/etc/passwd", "NEWSLTR.HTM");
    for (const std::string& path : {board.path("dir/NEWS.BBS"), board.path("NEWSLTR.HTM")}) {
        SCOPED_TRACE(path);
        TrustedTarget target;
        errno = 0;
        EXPECT_FALSE(resolve_trusted(path, trust, target));
        EXPECT_EQ(errno, file_error::untrusted_link);
        EXPECT_EQ(target.refused_owner(), kStranger);
        EXPECT_NE(refused_link_text(target).find(" is a symbolic link of uid 4444"), std::string::npos);
        // Trusted as the board's owner, the same link is followed.
        EXPECT_TRUE(resolve_trusted(path, LinkTrust{kStranger}, target));
    }
    link_as(geteuid(), "loop", "loop");
    TrustedTarget target;
    EXPECT_FALSE(resolve_trusted(board.path("loop"), trust, target));
    EXPECT_EQ(errno, ELOOP);
}

// Names in the process table stand for whatever a process has open (the
// run's own lock files among them): never a file of the board, however
// they are reached.
TEST_F(TrustedPath, APathIntoTheProcessTableIsRefused) {
    link_as(geteuid(), "/proc/self/fd", "fds");
    for (const std::string& path : {std::string("/proc/self/fd/0"), std::string("/dev/fd/1"),
                                    std::string("/dev/stdout"), std::string("/proc/thread-self/fd/2"),
                                    "/proc/" + std::to_string(getpid()) + "/fd/0", std::string("/proc/self/cwd/x"),
                                    board.path("fds/0")}) {
        TrustedTarget target;
        EXPECT_FALSE(resolve_trusted(path, trust, target)) << path;
        EXPECT_EQ(errno, file_error::process_file) << path;
        EXPECT_EQ(target.error(), file_error::process_file) << path;
    }
}

// A file made where there was none: the umask's mode, and on a directory
// its group may write, the group's to read and write too.
TEST_F(TrustedPath, ANewFileOnAGroupBoardIsTheGroupsToWrite) {
    const mode_t mask = umask(022);
    for (const auto& [dir_mode, file_mode] : {std::pair{0755u, 0644u}, {0775u, 0664u}, {01777u, 0644u}}) {
        std::filesystem::remove(board.path("NEWS.BBS"));
        ASSERT_EQ(chmod(board.path("").c_str(), dir_mode), 0);
        FileReplacement replacement;
        ASSERT_TRUE(replacement.begin(board.path("NEWS.BBS"), FileReplacement::NonRegular::refuse));
        ASSERT_TRUE(replacement.file().write("new\n") && replacement.commit());
        struct stat st;
        ASSERT_EQ(stat(board.path("NEWS.BBS").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, file_mode) << std::oct << dir_mode;
    }
    chmod(board.path("").c_str(), 0755);
    umask(mask);
}

TEST(TemporaryName, TheFormTheNextRunRemoves) {
    EXPECT_TRUE(is_temporary_name(temporary_name_for("NEWS.BBS")));
    EXPECT_NE(temporary_name_for("NEWS.BBS"), temporary_name_for("NEWS.BBS"));
    for (const char* name : {".varnoke-NEWS.BBS.Ab12Cd", ".varnoke-x.000000"}) {
        EXPECT_TRUE(is_temporary_name(name)) << name;
    }
    const struct {
        const char* file_name;
        const char* name;
        bool stands_for_it;
    } for_names[] = {
        {".varnoke-IMPORT.$$$.Ab12Cd", "IMPORT.$$$", true},
        {".varnoke-IMPORT.$$$.Ab12Cd", "NEWS.BBS", false},
        {".varnoke-IMPORT.$$$x.Ab12Cd", "IMPORT.$$$", false},
        {".varnoke-IMPORT.Ab12Cd", "IMPORT.$$$", false},
    };
    for (const auto& c : for_names) EXPECT_EQ(is_temporary_name_for(c.file_name, c.name), c.stands_for_it) << c.file_name;
    for (const char* name : {"NEWS.BBS", ".varnoke-NEWS.BBS.Ab12C", ".varnoke-NEWS.BBS.Ab12Cd~", "..Ab12Cd",
                             ".varnoke-.Ab12Cd", ".varnoke-NEWS.BBS.Ab-2Cd", "NEWS.BBS.Ab12Cd",
                             // Another program's temporary names: not this program's to remove.
                             ".NEWS.BBS.Ab12Cd", ".htpasswd.backup", ".x.000000", ""}) {
        EXPECT_FALSE(is_temporary_name(name)) << name;
    }
}

// The new file gets the old one's mode, ACL and extended attributes, and,
// for root, its owner and group.
TEST_F(TrustedPath, AReplacedFileKeepsWhatTheOldOneHad) {
    const std::string path = board.path("NEWS.BBS");
    board.write("NEWS.BBS", "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    acl_t acl = acl_from_text("u::rw-,u:4445:r--,g::r--,m::r--,o::---");
    ASSERT_NE(acl, nullptr);
    if (acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) != 0) GTEST_SKIP() << "no ACLs here";
    acl_free(acl);
    ASSERT_EQ(setxattr(path.c_str(), "user.board", "kept", 4, 0), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), 4446, 4447), 0);
    }
    FileReplacement replacement;
    ASSERT_TRUE(replacement.begin(path, FileReplacement::NonRegular::refuse, {}, trust));
    ASSERT_TRUE(replacement.file().write("new"));
    ASSERT_TRUE(replacement.commit());
    EXPECT_EQ(board.read("NEWS.BBS"), "new");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (geteuid() == 0) {
        EXPECT_EQ(st.st_uid, 4446u);
        EXPECT_EQ(st.st_gid, 4447u);
    }
    acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    ASSERT_NE(acl, nullptr);
    char* text = acl_to_any_text(acl, nullptr, ',', 0);
    EXPECT_STREQ(text, "user::rw-,user:4445:r--,group::r--,mask::r--,other::---");
    acl_free(text);
    acl_free(acl);
    char value[16] = {};
    EXPECT_EQ(getxattr(path.c_str(), "user.board", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
}

}  // namespace
