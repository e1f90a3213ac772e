#include "picture/ansilove_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#ifndef VARNOKE_ANSILOVE_SONAME
#error "VARNOKE_ANSILOVE_SONAME is set by the build from the library it found"
#endif

namespace {

std::runtime_error cannot_load(const char* why) {
    return std::runtime_error("--png needs " VARNOKE_ANSILOVE_SONAME ", which cannot be loaded: " +
                              std::string(why ? why : "no reason given"));
}

template <typename Function>
Function find(void* handle, const char* name) {
    dlerror();
    void* address = dlsym(handle, name);
    if (!address) {
        const char* why = dlerror();
        std::string text = why ? why : std::string(name) + " is missing";
        dlclose(handle);
        throw cannot_load(text.c_str());
    }
    return reinterpret_cast<Function>(address);
}

}  // namespace

// RTLD_NODELETE: the image stack stays mapped once loaded, so that a process
// that draws several pictures (the tests) does not unload and load it again
// each time, and no library below it has its code removed under a handler
// it left registered.
AnsiloveLibrary::AnsiloveLibrary() : handle_(dlopen(VARNOKE_ANSILOVE_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (!handle_) throw cannot_load(dlerror());
    init = find<decltype(init)>(handle_, "ansilove_init");
    binary = find<decltype(binary)>(handle_, "ansilove_binary");
    error = find<decltype(error)>(handle_, "ansilove_error");
    clean = find<decltype(clean)>(handle_, "ansilove_clean");
}

AnsiloveLibrary::~AnsiloveLibrary() { dlclose(handle_); }
