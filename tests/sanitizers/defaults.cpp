// Run-time settings of the sanitizers, compiled into every program of a
// sanitizer build (QUORIX_SANITIZERS=ON): the tests, their listing at build
// time and the programs the tests start (quorixdb) all run alike, without
// anything in the environment. A variable of the environment (ASAN_OPTIONS,
// UBSAN_OPTIONS, LSAN_OPTIONS) still overrides what is set here.

extern "C" {

// An error of either sanitizer ends the program with its stack and a
// non-zero status. Undefined behaviour is also compiled not to recover.
__attribute__((used, visibility("default"))) const char* __asan_default_options() {
  return "detect_leaks=1:check_initialization_order=1:strict_init_order=1";
}

__attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1";
}

// Leaks inside system libraries that the programs cannot free (see the file).
__attribute__((used, visibility("default"))) const char* __lsan_default_options() {
  return "suppressions=" QUORIX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
}
