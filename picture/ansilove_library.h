// libansilove, opened when a picture is drawn and at no other time: the
// library brings libgd and its image codecs, some 50 shared libraries, which
// every text export and every view would otherwise map and relocate at
// start. It is opened by its soname (the one the build found), so that the
// dynamic loader finds it where it finds the libraries the program is
// linked with, and never by a path from the board or a variable of our own.
#pragma once

#include <ansilove.h>

class AnsiloveLibrary {
public:
    // Throws std::runtime_error naming the library and the loader's reason
    // when it cannot be opened or lacks a function.
    AnsiloveLibrary();
    ~AnsiloveLibrary();
    AnsiloveLibrary(const AnsiloveLibrary&) = delete;
    AnsiloveLibrary& operator=(const AnsiloveLibrary&) = delete;

    decltype(&ansilove_init) init;
    decltype(&ansilove_binary) binary;
    decltype(&ansilove_error) error;
    decltype(&ansilove_clean) clean;

private:
    void* handle_;
};
