// Test support: the fonts made for the tests, the fontconfig configuration that shows them with
// the DejaVu folder and nothing else, and small file helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "text/font_bytes.h"
#include "text/font_registry.h"

namespace text::testing {

struct TestFonts {
  std::filesystem::path root;      // a fresh folder for this test process
  std::filesystem::path fonts;     // the made fonts, installed through fontconfig
  std::filesystem::path bare_cff;  // a bare CFF font (not installed)
  std::filesystem::path config;    // the fontconfig file, set as FONTCONFIG_FILE
};

// Makes the fonts and the configuration once per process and points FONTCONFIG_FILE at it.
const TestFonts& test_fonts();

// A registry over the test configuration.
FontRegistry test_registry();

// A file of the DejaVu folder.
std::string dejavu(const std::string& file);
// A made font by file name.
std::string made_font(const std::string& file);

std::vector<std::uint8_t> read_file(const std::filesystem::path& path);
FontBytesRef map_font(const std::string& path);

}  // namespace text::testing
