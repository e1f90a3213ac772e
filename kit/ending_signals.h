// The signals that end a program from outside (hang-up, interrupt, quit,
// terminate), their names, and how a program takes them to say on its way
// out what became of the files it was writing.
#pragma once

#include <signal.h>

// "SIGHUP", "SIGINT", "SIGQUIT", "SIGTERM"; "a signal" for any other.
const char* ending_signal_name(int number);

// All of them, to block them where a step must not be cut in two.
sigset_t ending_signal_set();

// Sets `handler` for each of them that the program was not started to
// ignore (SIGHUP under nohup stays ignored), with all of them blocked while
// it runs, so that the program says one line however many come.
void arm_ending_signals(void (*handler)(int));
