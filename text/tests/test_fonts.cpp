/*
 * Sets up the fonts for the tests once per process and removes them when it ends. The first call
 * of `test_fonts` runs `make`, which creates a temporary folder, has a Python script write the
 * fonts, writes a fontconfig file and points FONTCONFIG_FILE at it. The registry must be loaded
 * after that, so `test_registry` calls `test_fonts` first, and `made_font` goes through it too.
 * The DejaVu paths need no setup.
 */
#include "text/tests/test_fonts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace text::testing {

namespace {

constexpr const char* dejavu_folder = "/usr/share/fonts/truetype/dejavu";

TestFonts make() {
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp replaces the six X in place, so the pattern has to be a writable string. An empty
  // TMPDIR counts as unset.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zv-text-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  TestFonts t;
  t.root = pattern;
  t.fonts = t.root / "fonts";
  t.bare_cff = t.root / "zv-bare.cff";
  t.config = t.root / "fonts.conf";
  const std::string cmd =
      std::string("/usr/bin/python3 ") + ZV_TEST_DIR + "/make_fonts.py " + t.fonts.string();
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "make_fonts.py failed";
  std::ofstream conf(t.config);
  // The generic families: "Not Installed Sans" shows that only installed families are listed.
  conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
       << "  <dir>" << dejavu_folder << "</dir>\n"
       << "  <dir>" << t.fonts.string() << "</dir>\n"
       << "  <cachedir>" << (t.root / "cache").string()
       << "</cachedir>\n"
       // As the system configuration does: sans-serif joins every request that names no
       // generic family, so that a generic without families of its own gets text faces after
       // its name, which its list must not take.
       << "  <match target=\"pattern\">"
          "<test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>sans-serif</string></test>"
          "<test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>serif</string></test>"
          "<test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>monospace</string></test>"
          "<edit name=\"family\" mode=\"append_last\"><string>sans-serif</string></edit></match>\n"
       << "  <alias><family>sans-serif</family><prefer><family>Not Installed Sans</family>"
          "<family>DejaVu Sans</family></prefer></alias>\n"
       << "  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>\n"
       << "  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family>"
          "</prefer></alias>\n"
       << "  <alias><family>math</family><prefer><family>DejaVu Math TeX Gyre</family>"
          "</prefer></alias>\n"
       << "</fontconfig>\n";
  // Closing writes out the buffered text, so the file is complete before fontconfig can be pointed
  // at it.
  conf.close();
  ::setenv("FONTCONFIG_FILE", t.config.c_str(), 1);
  return t;
}

struct Holder {
  TestFonts fonts = make();
  // Runs at process exit. The overload with an error code reports failure without throwing, since
  // an exception leaving a destructor would end the process.
  ~Holder() {
    std::error_code ec;
    std::filesystem::remove_all(fonts.root, ec);
  }
};

}  // namespace

const TestFonts& test_fonts() {
  // A local static is built on the first call, and other threads calling at that moment wait for
  // it.
  static Holder holder;
  return holder.fonts;
}

FontRegistry test_registry() {
  test_fonts();
  return load_system_fonts();
}

std::string dejavu(const std::string& file) {
  return std::string(dejavu_folder) + "/" + file;
}

std::string made_font(const std::string& file) {
  return (test_fonts().fonts / file).string();
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, not an error.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FontBytesRef map_font(const std::string& path) {
  return FontBytes::map_file(path);
}

}  // namespace text::testing
