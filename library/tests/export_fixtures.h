// Shared helpers of the export and print tests: DejaVu as the only installed font (through a
// fontconfig file of the test process, so that the jobs' own font loads find it), small
// pictures written as files, and a photo record without a library.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "imageio/export_encoder.h"
#include "text/font_registry.h"

namespace photo_app::library::testing {

// Points FONTCONFIG_FILE at a configuration with the DejaVu folder alone, DejaVu Sans standing
// for sans-serif as the system's configuration has it; once per process.
inline void use_dejavu_only() {
  // Removed when the process ends, like any test's folder.
  static base::testing::TempFolder folder;
  static const bool configured = [] {
    const auto conf = folder / "fonts.conf";
    base::testing::write_text(conf,
                              "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                              "<dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                              "<alias><family>sans-serif</family>"
                              "<prefer><family>DejaVu Sans</family></prefer></alias>\n"
                              "<cachedir>" +
                                  (folder / "cache").string() + "</cachedir>\n</fontconfig>\n");
    ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    return true;
  }();
  (void)configured;
}

// The registry the tests draw with (the jobs load their own, the same way).
inline text::FontRegistry& test_fonts() {
  use_dejavu_only();
  static auto* registry = new text::FontRegistry(text::load_system_fonts());
  return *registry;
}

// A TIFF-structured EXIF block holding one tag, Make = `make`.
inline imageio::Bytes exif_with_make(const std::string& make) {
  imageio::Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  const auto count = static_cast<std::uint32_t>(make.size() + 1);
  u16(1);               // one entry
  u16(0x010F), u16(2);  // Make, ASCII
  u32(count), u32(8 + 2 + 12 + 4);
  u32(0);  // no next directory
  b.insert(b.end(), make.begin(), make.end());
  b.push_back(0);
  return b;
}

}  // namespace photo_app::library::testing
