// Fails on purpose in the way its argument names, with the panic hook installed, so that the
// crash-note tests can read the note it leaves.
#include <sys/mman.h>

#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "shell/core/app.h"
#include "shell/core/crash.h"

namespace {
constexpr shell::AppInfo kApp{.name = "Zorv Vantorra", .app_id = "org.zorv.vantorra.test"};
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  shell::set_app(kApp);
  shell::install_panic_hook();
  const std::string mode = argv[1];
  if (mode == "assert") {
    shell::panic("the frame count is negative");
  } else if (mode == "throw") {
    throw std::runtime_error("the library folder is gone");
  } else if (mode == "throw-text") {
    throw "plain text";
  } else if (mode == "throw-int") {
    throw 42;
  } else if (mode == "segfault") {
    // A page that may not be touched: a real fault that no sanitizer intercepts first.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return 3;
    *static_cast<volatile int*>(page) = 1;
  }
  return 0;
}
