// Seeds of the text fuzz targets: the fonts the tests make with fontTools (make_fonts.py and
// make_layout_fonts.py: TrueType, CFF, a bare CFF, variable, colour and bitmap-only fonts),
// their cmap, fvar and avar tables, and the tables the tests build byte by byte.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fuzz/seed_writer.h"
#include "text/font_face.h"
#include "text/tests/sfnt_builder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using text::tag;

// The made fonts, made once per run into a folder that is removed again.
const std::vector<Bytes>& made_fonts() {
  static const std::vector<Bytes> fonts = [] {
    std::vector<Bytes> out;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zv-seeds-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return out;
    const fs::path root = pattern;
    bool made = true;
    for (const char* script : {"make_fonts.py", "make_layout_fonts.py"}) {
      const std::string cmd = std::string("/usr/bin/python3 ") + ZV_SOURCE_DIR + "/text/tests/" +
                              script + " " + (root / "fonts").string();
      made = made && std::system(cmd.c_str()) == 0;
    }
    if (made) {
      std::vector<fs::path> files;
      for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) files.push_back(e.path());
      }
      std::sort(files.begin(), files.end());
      for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return out;
  }();
  return fonts;
}

// A table of a made font, or nothing.
Bytes table_of(const Bytes& font, text::Tag t) {
  const auto r = text::find_font_table(font, 0, t);
  if (!r) return {};
  return Bytes(font.begin() + r->start, font.begin() + r->end);
}

// A font of metric tables and a character map only, as the tests build them.
Bytes bare_metrics_font() {
  using namespace text::testing;
  return build_sfnt({{tag("head"), head_table(2048)},
                     {tag("maxp"), maxp_table(4)},
                     {tag("hhea"), hhea_table(900, -300, 50)},
                     {tag("OS/2"), os2_table({})},
                     {tag("post"), post_table(-120, 60)},
                     {tag("cmap"), cmap_table({{3, 1, format4({{0x41, 0x43, -0x40}})}})}});
}

void face_seeds(base::fuzz::Seeds& seeds) {
  for (const Bytes& font : made_fonts()) seeds.add(font, {0});
  seeds.add(bare_metrics_font(), {0});
}

void charmap_seeds(base::fuzz::Seeds& seeds) {
  using namespace text::testing;
  // Prefix: a raw subtable offset (two bytes), its flags, a character to look up (three bytes).
  for (const Bytes& font : made_fonts()) {
    if (Bytes cmap = table_of(font, tag("cmap")); !cmap.empty()) {
      seeds.add(cmap, {0, 12, 0, 0, 0, 0x41});
    }
  }
  const std::vector<CmapEntry> subtables = {
      {1, 0, format0({{0x41, 1}, {0xC4, 2}, {0xFF, 3}})},
      {3, 1, format4({{0x41, 0x5A, -0x40}, {0x100, 0x102, 0, {7, 8, 9}}})},
      {3, 0, format4({{0xF041, 0xF043, -0xF040}})},
      {3, 1, format6(0x41, {1, 2, 3})},
      {3, 10, format10(0x10000, {4, 5})},
      {3, 10, format12({{0x41, 0x5A, 1}, {0x1F600, 0x1F64F, 30}})},
      {0, 4, format12({{0x10FFF0, 0x10FFFF, 2}}, 13)},
  };
  for (const CmapEntry& e : subtables) seeds.add(cmap_table({e}), {0, 12, 0, 0x01, 0xF6, 0x00});
  seeds.add(cmap_table(subtables), {0, 4, 1, 0, 0, 0xC4});
}

void normalize_seeds(base::fuzz::Seeds& seeds) {
  using namespace text::testing;
  // Two settings as the target reads them (tag, then value, each in memory order).
  const auto settings = [](text::Tag a, float av, text::Tag b, float bv) {
    Bytes out(16);
    std::memcpy(out.data(), &a, 4);
    std::memcpy(out.data() + 4, &av, 4);
    std::memcpy(out.data() + 8, &b, 4);
    std::memcpy(out.data() + 12, &bv, 4);
    return out;
  };
  const auto add = [&](const Bytes& fvar, const Bytes& avar, const Bytes& values) {
    Bytes data = values;
    data.insert(data.end(), fvar.begin(), fvar.end());
    data.insert(data.end(), avar.begin(), avar.end());
    seeds.add(data, {static_cast<std::uint8_t>(fvar.size() >> 8),
                     static_cast<std::uint8_t>(fvar.size())});
  };
  const Bytes weight_width = settings(tag("wght"), 650, tag("wdth"), 75);
  for (const Bytes& font : made_fonts()) {
    if (Bytes fvar = table_of(font, tag("fvar")); !fvar.empty()) {
      add(fvar, table_of(font, tag("avar")), weight_width);
      add(fvar, {}, settings(tag("ital"), 1, tag("slnt"), -20));
    }
  }
  const Bytes fvar = fvar_table({{tag("wght"), 100, 400, 900}, {tag("wdth"), 50, 100, 200}});
  add(fvar, avar1_table({{{-1, -1}, {0, 0}, {0.5, 0.8}, {1, 1}}, {}}), weight_width);
  add(fvar, avar2_table({{}, {}}, 2, {{{0, 1, 1}, {0, 0, 0}}}, {{2000}, {-1000}}, {0, 1}),
      weight_width);
}

}  // namespace

int main(int argc, char** argv) {
  return base::fuzz::seed_main(argc, argv,
                               {{"text_face_fuzz", face_seeds},
                                {"text_charmap_fuzz", charmap_seeds},
                                {"text_normalize_fuzz", normalize_seeds}});
}
