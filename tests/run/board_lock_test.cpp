// The board lock in whole runs: a lock held elsewhere ends the run untouched
// with exit code 3 and the holder named; the record a killed run left is
// completed by the next run, which publishes nothing twice; a record no run
// of this program wrote, or one naming other files, does nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "run/board_lock.h"
#include "run/process_start.h"
#include "run/run_end.h"
#include "support/board.h"
#include "support/headless_run.h"

namespace {

const std::string kImport = "DISP/IMPORT.$$$", kBody = "DISP/VKBODY.$$$";
const std::string kOld = "@CLS@ \r\n@0B@ old\r\n@N@@PAUSE@ \r\n";

// "<device>\t<inode>\t<size>\t<change time>" of a file, as the record gives it.
std::string identity_of_file(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "0\t0\t0\t0";
    return std::to_string(st.st_dev) + "\t" + std::to_string(st.st_ino) + "\t" + std::to_string(st.st_size) + "\t" +
           std::to_string(st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec);
}

class BoardLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv(kLockWaitVariable, "0", 1);
        board.write_config("NEWS.BBS", "Board", 5);
        board.write("NEWS.BBS", kOld);
        board.write(kImport, "The news\r\n");
    }
    void TearDown() override { unsetenv(kLockWaitVariable); }
    RunOutcome import() { return HeadlessRun().run(board.program(), {"/I"}); }

    std::string identity(const std::string& name) const { return identity_of_file(board.path(name)); }
    unsigned mode_of(const std::string& name) const {
        struct stat st;
        return stat(board.path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // The record of a run killed while publishing, whose new newsletter is
    // the file `published_as`.
    std::string publishing_record(const std::string& published_as) const {
        std::string id = identity(published_as);
        id = id.substr(0, id.find('\t', id.find('\t') + 1));   // device and inode
        return "run\t4242\timport mode\t" + board.home() + "\n" +
               "publish\t" + id + "\t-1\t-1\t" + board.path("NEWS.BBS") + "\n" +
               "remove\t" + identity(kImport) + "\t" + board.path(kImport) + "\n" +
               "remove\t" + identity(kBody) + "\t" + board.path(kBody) + "\n" + "end\n";
    }

    TempBoard board;
};

// A pid that no process has: a child's, once it has ended.
pid_t ended_pid() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The holder line of a run that is this very process.
std::string live_holder() {
    return "run\t" + std::to_string(getpid()) + "\t" + std::to_string(process_start(getpid()).value_or(0)) +
           "\tedit mode\t/srv/bbs/\nend\n";
}

TEST_F(BoardLockTest, ALockHeldByAnotherRunEndsTheRunUntouchedNamingTheHolder) {
    const std::string me = std::to_string(getpid());
    for (const std::string& lock : {std::string(kBoardLockName), std::string(kWorkLockName)}) {
        SCOPED_TRACE(lock);
        board.write(lock, live_holder());
        int held = open(board.path(lock).c_str(), O_RDWR);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        HeadlessRun run;
        RunOutcome out = run.run(board.program(), {"/I"});
        close(held);
        EXPECT_EQ(out.exit_code, exit_code::board_busy);
        EXPECT_EQ(out.message, "");
        const std::string held_what =
            lock == kBoardLockName ? "the board " + board.home() + " is in use by run " + me + " (edit mode)"
                                   : "the work file " + board.path("NEWS.$$$") + " is in use by run " + me +
                                         " (edit mode) of the board /srv/bbs/";
        EXPECT_EQ(out.diagnostic, "varnok: " + held_what + "; gave up after 0 seconds (" +
                                      kLockWaitVariable + " sets the wait)\n");
        EXPECT_TRUE(run.terminal.restored_shell());
        EXPECT_TRUE(run.clock.pauses.empty());
        EXPECT_EQ(board.read("NEWS.BBS"), kOld);
        EXPECT_EQ(board.read(kImport), "The news\r\n");
        EXPECT_FALSE(board.exists("HTTP/NEWSLTR.HTM"));
    }
}

// Anyone who could open the lock file could hold it: such a holder, or a
// run whose record is left but whose process has ended (a later process may
// have its id), is named for what it is.
TEST_F(BoardLockTest, ALockHeldByAProcessThatIsNoRunIsReportedAsSuch) {
    const std::string gone = std::to_string(ended_pid());
    const struct {
        std::string record, holder;
    } cases[] = {
        {"", "is held by another process, not a run of this program"},
        {"run\t" + gone + "\t1\timport mode\t/b/\nend\n",
         "is held by another process, not a run of this program (the run " + gone + " its record names has ended)"},
        // This process, but started at another moment: the id was reused.
        {"run\t" + std::to_string(getpid()) + "\t1\timport mode\t/b/\nend\n",
         "is held by another process, not a run of this program (the run " + std::to_string(getpid()) +
             " its record names has ended)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        board.write(kBoardLockName, c.record);
        int held = open(board.path(kBoardLockName).c_str(), O_RDONLY);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        RunOutcome out = import();
        close(held);
        EXPECT_EQ(out.exit_code, exit_code::board_busy);
        EXPECT_EQ(out.diagnostic, "varnok: the board " + board.home() + " " + c.holder + "; gave up after 0 seconds (" +
                                      kLockWaitVariable + " sets the wait)\n");
        EXPECT_EQ(board.read(kImport), "The news\r\n");
    }
}

// The lock files are the run's own: readable and writable by their owner
// alone, so that no other account can open them and hold the lock; by the
// directory's group too where that group may write the directory anyway.
TEST_F(BoardLockTest, LockFilesAreKeptFromOtherAccounts) {
    mode_t mask = umask(0);
    board.write(kBoardLockName, "");
    chmod(board.path(kBoardLockName).c_str(), 0666);   // as an earlier version left it
    EXPECT_EQ(import().exit_code, 0);
    EXPECT_EQ(mode_of(kBoardLockName), 0600u);
    EXPECT_EQ(mode_of(kWorkLockName), 0600u);
    chmod(board.home().c_str(), 0770);
    board.remove(kBoardLockName);
    board.write(kImport, "The news\r\n");
    EXPECT_EQ(import().exit_code, 0);
    umask(mask);
    EXPECT_EQ(mode_of(kBoardLockName), 0660u);
}

// A run as root gives the lock files to the owners of their directories, so
// the board's owner can run it afterwards.
TEST_F(BoardLockTest, ARootRunGivesTheLockFilesToTheOwnersOfTheirDirectories) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    constexpr uid_t kOwner = 4321;
    constexpr gid_t kGroup = 4322;
    ASSERT_EQ(chown(board.home().c_str(), kOwner, kGroup), 0);
    EXPECT_EQ(import().exit_code, 0);
    for (const char* lock : {kBoardLockName, kWorkLockName}) {
        struct stat st;
        ASSERT_EQ(stat(board.path(lock).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, kOwner) << lock;
        EXPECT_EQ(st.st_gid, kGroup) << lock;
    }
}

// A forged record removes nothing outside the run's own files: temporary
// entries only of the temporary-name form in a directory the run uses,
// remove entries only for its own import, body and work files.
TEST_F(BoardLockTest, ARecordRemovesOnlyTheRunsOwnFiles) {
    TempBoard elsewhere;
    ASSERT_EQ(chdir(board.home().c_str()), 0);   // the run's current directory is the board
    board.write(".varnoke-NEWS.BBS.Ab12Cd", "half a newsletter");
    elsewhere.write("precious", "kept");
    elsewhere.write(".varnoke-NEWS.BBS.Xy34Zw", "kept too: not a directory of the run");
    board.write("notes.txt", "kept: not of the temporary-name form");
    std::string record = publishing_record("NEWS.BBS");
    record.insert(record.find('\n') + 1, "temporary\t" + elsewhere.path("precious") + "\n" + "temporary\t" +
                                             elsewhere.path(".varnoke-NEWS.BBS.Xy34Zw") + "\n" + "temporary\t" +
                                             board.path("notes.txt") + "\n" + "temporary\t" +
                                             board.path(".varnoke-NEWS.BBS.Ab12Cd") + "\n" + "remove\t" +
                                             identity_of_file(elsewhere.path("precious")) + "\t" +
                                             elsewhere.path("precious") + "\n");
    board.write(kBoardLockName, record);
    import();
    EXPECT_TRUE(elsewhere.exists("precious"));
    EXPECT_TRUE(elsewhere.exists(".varnoke-NEWS.BBS.Xy34Zw"));
    EXPECT_TRUE(board.exists("notes.txt"));
    EXPECT_FALSE(board.exists(".varnoke-NEWS.BBS.Ab12Cd"));
}

// A record that another account could have written is no record of this
// program: it is ignored, and the run says so.
TEST_F(BoardLockTest, ARecordOthersCouldWriteIsIgnoredAndSaidSo) {
    const struct {
        const char* what;
        mode_t mode;
        uid_t owner;
        std::string reason;
    } cases[] = {
        {"writable by all", 0666, geteuid(), "any account could write the lock file"},
        {"another account's", 0600, 4321,
         "the lock file belongs to uid 4321, neither the running user nor the board's owner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner != geteuid() && geteuid() != 0) continue;
        board.write(".varnoke-NEWS.BBS.Ab12Cd", "half a newsletter");
        std::string record = publishing_record("NEWS.BBS");
        record.insert(record.find('\n') + 1, "temporary\t" + board.path(".varnoke-NEWS.BBS.Ab12Cd") + "\n");
        board.write(kBoardLockName, record);
        chmod(board.path(kBoardLockName).c_str(), c.mode);
        ASSERT_EQ(chown(board.path(kBoardLockName).c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        board.write(kImport, "The news\r\n");
        RunOutcome out = import();
        EXPECT_EQ(out.exit_code, 0) << out.diagnostic;
        EXPECT_EQ(out.diagnostic, "varnok: the record in " + board.path(kBoardLockName) + " is ignored: " + c.reason + "\n");
        EXPECT_TRUE(board.exists(".varnoke-NEWS.BBS.Ab12Cd"));
        EXPECT_NE(board.read("NEWS.BBS").find("The news"), std::string::npos);   // published, not taken as done
        board.remove(kBoardLockName);
    }
}

// VARNOKE_LOCK_WAIT as a sysop may set it: a plain number of seconds is the
// wait (the give-up line shows it); anything else is an error line and exit
// code 1 before a file is touched, the lock file included.
TEST_F(BoardLockTest, LockWaitValues) {
    struct Case {
        const char* value;
        const char* wait_shown;   // nullptr: refused
    };
    const Case cases[] = {
        {"0", "0 seconds"},   {"0.2", "0.2 seconds"}, {".5", "0.5 seconds"},  {"1e-1", "0.1 seconds"},
        {"abc", nullptr},     {"-1", nullptr},        {"5s", nullptr},  {" 1", nullptr},
        {"1,5", nullptr},     {"nan", nullptr},       {"inf", nullptr}, {"0x10", nullptr},
        {"86401", nullptr},   {"1e300", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setenv(kLockWaitVariable, c.value, 1);
        int held = -1;
        if (c.wait_shown) {
            board.write(kBoardLockName, "run\t4242\tedit mode\t/srv/bbs/\nend\n");
            held = open(board.path(kBoardLockName).c_str(), O_RDWR);
            ASSERT_EQ(flock(held, LOCK_EX), 0);
        } else {
            unlink(board.path(kBoardLockName).c_str());
        }
        RunOutcome out = import();
        if (held >= 0) close(held);
        if (c.wait_shown) {
            EXPECT_EQ(out.exit_code, exit_code::board_busy);
            EXPECT_NE(out.diagnostic.find(std::string("gave up after ") + c.wait_shown + " ("), std::string::npos)
                << out.diagnostic;
        } else {
            EXPECT_EQ(out.exit_code, exit_code::failed);
            EXPECT_EQ(out.diagnostic, std::string("varnok: VARNOKE_LOCK_WAIT is \"") + c.value +
                                          "\"; it must be a number of seconds from 0 to 86400, such as 5 or 2.5\n");
            EXPECT_FALSE(board.exists(kBoardLockName));
        }
        EXPECT_EQ(board.read("NEWS.BBS"), kOld);
        EXPECT_EQ(board.read(kImport), "The news\r\n");
        EXPECT_FALSE(board.exists("HTTP/NEWSLTR.HTM"));
    }
}

TEST_F(BoardLockTest, NewsThatAKilledRunPublishedIsNotPublishedAgain) {
    board.write(kBody, "framed news\r\n");
    board.write(kBoardLockName, publishing_record("NEWS.BBS"));
    RunOutcome out = import();
    EXPECT_EQ(out.exit_code, 7);   // its import file is gone now, as after a finished run
    EXPECT_NE(out.diagnostic.find("varnok: run 4242 (import mode) was stopped after it had published its news"),
              std::string::npos)
        << out.diagnostic;
    EXPECT_EQ(board.read("NEWS.BBS"), kOld);
    EXPECT_FALSE(board.exists(kImport));
    EXPECT_FALSE(board.exists(kBody));
}

TEST_F(BoardLockTest, NewsThatAKilledRunDidNotPublishIsPublishedOnce) {
    board.write(".varnoke-NEWS.BBS.Ab12Cd", "half a newsletter");
    board.write(".varnoke-NEWS.BBS.Zz99Zz", "not named in the record");
    // The record names the temporary file; the newsletter is still the old one.
    std::string record = publishing_record(".varnoke-NEWS.BBS.Ab12Cd");
    record.insert(record.find('\n') + 1, "temporary\t" + board.path(".varnoke-NEWS.BBS.Ab12Cd") + "\n");
    board.write(kBoardLockName, record);
    RunOutcome out = import();
    EXPECT_EQ(out.exit_code, 0) << out.diagnostic;
    EXPECT_EQ(out.diagnostic, "");
    std::string news = board.read("NEWS.BBS");
    EXPECT_EQ(news.find("The news"), news.rfind("The news"));
    EXPECT_NE(news.find("The news"), std::string::npos);
    EXPECT_FALSE(board.exists(".varnoke-NEWS.BBS.Ab12Cd"));
    EXPECT_TRUE(board.exists(".varnoke-NEWS.BBS.Zz99Zz"));   // no file of this board's runs
    // A finished run leaves only its holder line.
    std::string left = board.read(kBoardLockName);
    EXPECT_EQ(left.substr(left.find('\n') + 1), "end\n");
}

TEST_F(BoardLockTest, AFileOfTheSameNameThatIsNotTheOneRecordedIsKept) {
    // The companion program wrote new news, of the same length, after the
    // killed run published.
    board.write(kBoardLockName, publishing_record("NEWS.BBS"));
    board.remove(kImport);
    board.write(kImport, "Newer new\r\n");
    RunOutcome out = import();
    EXPECT_EQ(out.exit_code, 0) << out.diagnostic;
    EXPECT_NE(board.read("NEWS.BBS").find("Newer new"), std::string::npos);
}

}  // namespace
