// varnok-post in process: what reaches the import file, what is refused,
// and how it waits for the board.
#include "post/post_news.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dosfs/lock_file.h"
#include "ftn/echomail.h"
#include "ftn/packet.h"
#include "support/board.h"

namespace {

const std::string kImport = "DISP/IMPORT.$$$";

class PostTest : public ::testing::Test {
protected:
    void SetUp() override { board.write_config("NEWS.BBS", "Board", 5); }

    // varnok-post as if started from the board's own directory, with
    // `input` on standard input.
    PostOutcome post(std::vector<std::string> args, const std::string& input = "") {
        board.write("stdin.txt", input);
        int fd = open(board.path("stdin.txt").c_str(), O_RDONLY);
        args.insert(args.begin(), board.path("varnok-post"));
        PostOutcome outcome = run_post(args, fd);
        close(fd);
        return outcome;
    }

    TempBoard board;
};

TEST_F(PostTest, Utf8NewsIsAppendedInCp437WithDosLineEnds) {
    PostOutcome first = post({}, "Caf\xC3\xA9 \xC2\xBD price\n\xE2\x94\x80\xE2\x94\x80 line two");
    EXPECT_EQ(first.exit_code, 0);
    EXPECT_EQ(first.out + first.err, "");
    EXPECT_EQ(board.read(kImport), "Caf\x82 \xAB price\r\n\xC4\xC4 line two\r\n");
    // "-" is standard input too; CR LF comes in as one line end.
    PostOutcome second = post({"-"}, "second post\r\n");
    EXPECT_EQ(second.exit_code, 0);
    EXPECT_EQ(board.read(kImport), "Caf\x82 \xAB price\r\n\xC4\xC4 line two\r\nsecond post\r\n");
}

TEST_F(PostTest, AFileOfNewsAndWhatTheImportFileAlreadyHolds) {
    struct Case {
        std::string before, news, after;
        const char* why;
    } cases[] = {
        {"old\r\n", "new\n", "old\r\nnew\r\n", "after what was there"},
        {"old", "new\n", "old\r\nnew\r\n", "a last line without its end gets one"},
        {"old\r\n\x1A", "new\n", "old\r\nnew\r\n", "a DOS end mark would hide the post: it goes"},
        {"", "\xDB\xB2\xDB\xB0 art\r\n", "\xDB\xB2\xDB\xB0 art\r\n", "CP437 art stays byte for byte"},
        {"", "text\x1A" "after the end mark\n", "text\r\n", "a post's own Ctrl-Z ends its text"},
    };
    for (const Case& c : cases) {
        board.write(kImport, c.before);
        board.write("news.txt", c.news);
        PostOutcome outcome = post({board.path("news.txt")});
        EXPECT_EQ(outcome.exit_code, 0) << c.why << ": " << outcome.err;
        EXPECT_EQ(board.read(kImport), c.after) << c.why;
    }
}

TEST_F(PostTest, ReplacedCharactersAreNamedOnStandardError) {
    PostOutcome outcome = post({}, "ok\n\xE2\x82\xAC" "5 \xE2\x80\x9Cquoted\xE2\x80\x9D\n");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(board.read(kImport), "ok\r\nEUR5 \"quoted\"\r\n");
    EXPECT_EQ(outcome.err, "varnok-post: 3 characters of the post not in CP437 written as plain forms or \"?\": line 2\n");
}

TEST_F(PostTest, WhatADosReaderWouldNotSeeIsSaid) {
    const struct {
        std::string news, posted, err;
        const char* why;
    } cases[] = {
        {"text\r\n\x1A", "text\r\n", "", "a Ctrl-Z at the end is the DOS end mark"},
        {"text\r\n\x1A\r\n \x1A", "text\r\n", "", "only blanks after it"},
        {"one\ntwo\x1A" "after\n", "one\r\ntwo\r\n",
         "varnok-post: a Ctrl-Z on line 2 of the post ends its text, as in a DOS file: the 6 bytes after it are not "
         "posted\n",
         "text after a Ctrl-Z"},
        {std::string("a\0b\nc\0\0d\n", 9), "ab\r\ncd\r\n",
         "varnok-post: 3 NUL bytes of the post left out (the first on line 1), the text around them kept\n",
         "NUL bytes"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80\n", "caf\x82 ?\r\n",
         "varnok-post: 1 character of the post not in CP437 written as plain forms or \"?\": line 1\n",
         "one emoji in UTF-8 news"},
    };
    for (const auto& c : cases) {
        board.remove(kImport);
        PostOutcome outcome = post({}, c.news);
        EXPECT_EQ(outcome.exit_code, 0) << c.why;
        EXPECT_EQ(board.read(kImport), c.posted) << c.why;
        EXPECT_EQ(outcome.err, c.err) << c.why;
    }
}

TEST_F(PostTest, AnEmptyPostIsRefused) {
    for (const std::string& nothing : {std::string(), std::string("\n\n"), std::string(" \t\r\n \n")}) {
        PostOutcome outcome = post({}, nothing);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.err, "varnok-post: nothing to post: the news is empty or holds blank lines only\n");
        EXPECT_FALSE(board.exists(kImport));
    }
}

TEST_F(PostTest, TheBoardIsFoundBesideTheProgramOrNamed) {
    TempBoard other;
    // Started from a directory that is no board: refused, nothing written.
    std::vector<std::string> args = {other.path("varnok-post")};
    board.write("in.txt", "news\n");
    int fd = open(board.path("in.txt").c_str(), O_RDONLY);
    PostOutcome nowhere = run_post(args, fd);
    EXPECT_EQ(nowhere.exit_code, 1);
    EXPECT_EQ(nowhere.err, "varnok-post: no board at " + other.home() +
                               " (no VARNOK.CFG there); name its directory with --board DIR\n");
    // --board names it.
    lseek(fd, 0, SEEK_SET);
    args.push_back("--board");
    args.push_back(board.home().substr(0, board.home().size() - 1));
    PostOutcome named = run_post(args, fd);
    close(fd);
    EXPECT_EQ(named.exit_code, 0) << named.err;
    EXPECT_EQ(board.read(kImport), "news\r\n");
}

TEST_F(PostTest, ABusyBoardIsWaitedForThenGivenUp) {
    LockFile held;
    ASSERT_TRUE(held.open(board.path("VARNOK.LCK")));
    ASSERT_TRUE(held.try_lock());
    setenv("VARNOKE_LOCK_WAIT", "0.2", 1);
    PostOutcome outcome = post({}, "news\n");
    unsetenv("VARNOKE_LOCK_WAIT");
    EXPECT_EQ(outcome.exit_code, 3);
    EXPECT_EQ(outcome.err, "varnok-post: the board " + board.home() +
                               " is in use by a run of varnok; gave up after 0.2 seconds (VARNOKE_LOCK_WAIT sets the "
                               "wait); nothing was posted\n");
    EXPECT_FALSE(board.exists(kImport));
    held.close();
    EXPECT_EQ(post({}, "news\n").exit_code, 0);
}

// A VARNOKE_LOCK_WAIT that is no number of seconds is an error before the
// board is touched: no lock file made, nothing posted.
TEST_F(PostTest, ABadLockWaitIsRefusedBeforeAnythingIsTouched) {
    for (const char* value : {"abc", "-1", "5s", "1,5", "nan", "86401"}) {
        SCOPED_TRACE(value);
        setenv("VARNOKE_LOCK_WAIT", value, 1);
        PostOutcome outcome = post({}, "news\n");
        unsetenv("VARNOKE_LOCK_WAIT");
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.err, std::string("varnok-post: VARNOKE_LOCK_WAIT is \"") + value +
                                   "\"; it must be a number of seconds from 0 to 86400, such as 5 or 2.5; nothing "
                                   "was posted\n");
        EXPECT_FALSE(board.exists(kImport));
        EXPECT_FALSE(board.exists("VARNOK.LCK"));
    }
}

TEST_F(PostTest, CommandLine) {
    PostOutcome help = post({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("Usage: varnok-post [--board DIR] [FILE]\n", 0), 0u);
    EXPECT_EQ(post({"--version"}).out, "varnok-post " VARNOKE_VERSION "\n");
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"a", "b"}, {"--board"}, {"--from-echomail", "x"}, {"--area", "NEWS"},
             {"--from-echomail", "x", "--area", "NEWS", "file"}}) {
        PostOutcome outcome = post(bad);
        EXPECT_EQ(outcome.exit_code, 2);
        EXPECT_NE(outcome.err.find("Usage: varnok-post"), std::string::npos);
    }
    PostOutcome missing = post({board.path("no-such-file")});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.err, "varnok-post: cannot open " + board.path("no-such-file") + ": No such file or directory\n");
}

// A packet of echomail as another board's tosser writes it.
std::string echo_packet(const std::vector<std::pair<std::string, std::string>>& messages) {
    PacketHeader header;
    header.from = {2, 280, 465, 0};
    header.to = {2, 280, 464, 0};
    std::vector<PackedMessage> packed;
    for (const auto& [area, text] : messages) {
        PackedMessage m;
        m.from = header.from;
        m.to = header.to;
        m.date_time = "04 Jan 27  09:00:00";
        m.to_name = "All";
        m.from_name = "Ana";
        m.subject = "Hello";
        m.text = "AREA:" + area + "\r" + text + "--- Tosser\r * Origin: Far (2:280/465)\rSEEN-BY: 280/464 465\r";
        packed.push_back(m);
    }
    return packet_bytes(header, packed);
}

TEST_F(PostTest, EchomailOfOneAreaPostsOnce) {
    mkdir(board.path("pass").c_str(), 0755);
    board.write("pass/a.pkt", echo_packet({{"NEWS", "\x01MSGID: 2:280/465 1\r\x01" "CHRS: LATIN-1 2\rCaf\xE9\r"},
                                           {"OTHER", "\x01MSGID: 2:280/465 2\rNot ours\r"},
                                           {"news", "No MSGID, @CLS@ and @0E@ colour\r"}}));
    board.write("pass/b.PKT", echo_packet({{"NEWS", "\x01MSGID: 2:280/465 1\rThe same MSGID again\r"}}));
    board.write("pass/notes.txt", "no packet");
    const std::string bad = echo_packet({{"NEWS", "\x01MSGID: 2:280/465 3\rCut\r"}});
    board.write("pass/c.pkt", bad.substr(0, bad.size() - 5));
    const std::string expected =
        "Hello (from Ana)\r\nCaf\x82\r\n\r\nHello (from Ana)\r\nNo MSGID, (at)CLS@ and (at)0E@ colour\r\n";

    PostOutcome first = post({"--from-echomail", board.path("pass"), "--area", "News"});
    EXPECT_EQ(first.exit_code, 1) << "a packet was refused";
    EXPECT_EQ(first.err, "varnok-post: " + board.path("pass/c.pkt") + ": offset 58: truncated: the message that starts here is cut short at byte " +
                             std::to_string(bad.size() - 5) + ", the packet's end; the packet is refused\n");
    EXPECT_EQ(board.read(kImport), expected);

    board.remove("pass/c.pkt");
    PostOutcome again = post({"--from-echomail", board.path("pass"), "--area", "NEWS"});
    EXPECT_EQ(again.exit_code, 0) << again.err;
    EXPECT_EQ(again.out + again.err, "");
    EXPECT_EQ(board.read(kImport), expected) << "each message once";

    LockFile held;
    ASSERT_TRUE(held.open(board.path("VARNOK.LCK")));
    ASSERT_TRUE(held.try_lock());
    setenv("VARNOKE_LOCK_WAIT", "0", 1);
    PostOutcome busy = post({"--from-echomail", board.path("pass/a.pkt"), "--area", "OTHER"});
    unsetenv("VARNOKE_LOCK_WAIT");
    EXPECT_EQ(busy.exit_code, 3) << busy.err;
    EXPECT_EQ(board.read(kImport), expected);
}

}  // namespace
