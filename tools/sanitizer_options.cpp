// The sanitizers' settings, built into every program and test of a
// sanitizer build (VARNOKE_SANITIZE, VARNOKE_FUZZ), so that they hold however
// it is started: by ctest, in a tmux pane with a bare environment, by hand.
// ASAN_OPTIONS and UBSAN_OPTIONS still override them.
//
// Any report ends the program with exit code 86, which no run of Varnoke
// uses, leaks included. A fault shim preloaded ahead of the sanitizer's
// runtime (the import tests' LD_PRELOAD) is allowed.
extern "C" const char* __asan_default_options() {
    return "exitcode=86:detect_leaks=1:verify_asan_link_order=0:strict_string_checks=1:"
           "detect_stack_use_after_return=1:check_initialization_order=1";
}
extern "C" const char* __ubsan_default_options() { return "exitcode=86:halt_on_error=1:print_stacktrace=1"; }
extern "C" const char* __lsan_default_options() { return "exitcode=86"; }
