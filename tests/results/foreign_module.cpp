// A module of another version of the program, for the loader's test: it
// says its version and has none of the functions the program asks for.
extern "C" __attribute__((visibility("default"))) const char *quizdesk_module_version() { return "0.1.0"; }
