// Linked into the tests that load ONNX Runtime. The runtime leaks one small block inside every
// environment it creates, even one that is released again; nothing of ours is involved, so the
// leak checker is told to pass over blocks that the runtime library itself allocated.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libonnxruntime.so\n";
}
