// Leaks the leak checker is told to ignore in these tests: libhyphen 2.8.8 loses some memory
// while it reads the French and German dictionaries (those with a NEXTLEVEL section of their
// own). A dictionary is loaded once per process and kept, so the loss is bounded.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:hnj_hyphen_load_line\n";
}
