// The sanitizers' options for a test program of a sanitizer build (MZ_SANITIZE): a report
// shows its whole stack, and the memory the platform's libraries keep until the process
// ends is not reported as lost.

extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1"; }
