// Leaks the leak checker is told to ignore in these tests: x265 3.5, driven by libheif 1.15,
// loses one block of 1,168 bytes per HEIC file it encodes (in libx265's own allocator). It is
// not ours to free; an export session of a thousand HEIC files loses about a megabyte.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libx265.so\n";
}
