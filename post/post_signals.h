// varnok-post ended by a signal (SIGHUP, SIGINT, SIGQUIT, SIGTERM) says so
// on standard error in one line, with what became of the post, before the
// signal ends it as it would have (exit status 128 + its number):
// "varnok-post: ended by SIGTERM; nothing was posted" or "...; the news was
// posted". A post is whole or absent: until the new import file is renamed
// into place nothing of it is in DISP/IMPORT.$$$, and the handler removes
// the half-written file beside it. A signal the process was started to
// ignore stays ignored.
#pragma once

#include <string>

// Installs the handlers, once per process.
void arm_post_signals();

// The file the new import file is being written to, removed by the handler
// ("" for none).
void set_post_scratch_file(const std::string& path);

// Holds the signals back while it lives: the rename that posts the news
// and the record of it happen as one step for the handler.
class PostSignalsHeld {
public:
    PostSignalsHeld();
    ~PostSignalsHeld();
    PostSignalsHeld(const PostSignalsHeld&) = delete;
    PostSignalsHeld& operator=(const PostSignalsHeld&) = delete;
};

// From now on the line says that the news was posted.
void set_posted();
