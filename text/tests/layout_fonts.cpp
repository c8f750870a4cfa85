/*
 * Builds a throwaway font directory with its own fontconfig file and loads registries from it. The
 * first call for the root runs the scripts and sets the environment variable; later calls reuse
 * that directory, which a static holder deletes at process exit.
 */
#include "text/tests/layout_fonts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>

namespace text::testing {

namespace {

std::filesystem::path make() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zv-layout-XXXXXX";
  // mkdtemp writes the final name into pattern, so root may be copied from it only afterwards.
  // Failures here are recorded without stopping, as the function must return a path.
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  const std::filesystem::path root = pattern;
  const std::string dir = ZV_TEST_DIR;
  for (const char* script : {"make_fonts.py", "make_layout_fonts.py"}) {
    const std::string cmd =
        "/usr/bin/python3 " + dir + "/" + script + " " + (root / "fonts").string();
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << script << " failed";
  }
  std::ofstream conf(root / "fonts.conf");
  conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
       << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
       << "  <dir>" << (root / "fonts").string() << "</dir>\n"
       << "  <cachedir>" << (root / "cache").string() << "</cachedir>\n"
       << "  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer>"
          "</alias>\n"
       << "  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer>"
          "</alias>\n"
       << "  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family>"
          "</prefer></alias>\n"
       << "  <alias><family>emoji</family><prefer><family>Zv Bitmap Emoji</family>"
          "<family>Zv Emoji</family></prefer></alias>\n"
       << "</fontconfig>\n";
  // Closing flushes the file before the variable points fontconfig at it.
  conf.close();
  ::setenv("FONTCONFIG_FILE", (root / "fonts.conf").c_str(), 1);
  return root;
}

struct Holder {
  std::filesystem::path root = make();
  ~Holder() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root, ec);
  }
};

}  // namespace

const std::filesystem::path& layout_font_root() {
  static Holder holder;
  return holder.root;
}

FontRegistry layout_registry(GlyphUse glyph_use) {
  // Called for its side effect: the configuration must be in place before fonts are loaded.
  layout_font_root();
  return load_system_fonts(glyph_use);
}

}  // namespace text::testing
