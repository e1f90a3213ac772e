// The signal path that gives the terminal back: in a child process, so that
// the signal really ends it, with a pipe standing in for the terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "terminal/terminal_signals.h"

namespace {

struct Ending {
    std::string written;   // what reached the "terminal"
    int status = 0;
};

// Runs `body` in a child whose restore writes "RESET" to a pipe; the child
// starts with `ignored` (when not 0) ignored, as a process under nohup.
template <typename Body>
Ending run_child(Body body, int ignored = 0) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        // Every signal at its default, as a program starts; a sanitizer
        // build's runtime has put its crash reporters in place before main.
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, SIG_DFL);
        if (ignored) signal(ignored, SIG_IGN);
        arm_terminal_restore(fds[1], fds[1], nullptr);
        set_terminal_reset_bytes("RESET");
        body();
        _exit(0);
    }
    close(fds[1]);
    Ending e;
    char buffer[64];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) e.written.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, &e.status, 0);
    return e;
}

TEST(TerminalSignals, EachSignalRestoresThenEndsTheProcessByItself) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
        Ending e = run_child([sig] { raise(sig); });
        EXPECT_EQ(e.written, "RESET") << strsignal(sig);
        ASSERT_TRUE(WIFSIGNALED(e.status)) << strsignal(sig);
        EXPECT_EQ(WTERMSIG(e.status), sig);
    }
}

TEST(TerminalSignals, DisarmedWritesNothing) {
    Ending e = run_child([] {
        disarm_terminal_restore();
        raise(SIGTERM);
    });
    EXPECT_EQ(e.written, "");
    EXPECT_TRUE(WIFSIGNALED(e.status));
}

TEST(TerminalSignals, AnIgnoredSignalStaysIgnored) {
    // As under nohup: the hang-up neither ends the run nor touches the terminal.
    Ending e = run_child([] { raise(SIGHUP); }, SIGHUP);
    EXPECT_EQ(e.written, "");
    ASSERT_TRUE(WIFEXITED(e.status));
    EXPECT_EQ(WEXITSTATUS(e.status), 0);
}

}  // namespace
