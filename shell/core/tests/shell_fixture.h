// Shared frame of the shell's core tests: the test descriptor installed once per process and a
// fresh data home per test (XDG_DATA_HOME), so data_dir() points into a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/tests/temp_folder.h"
#include "shell/core/app.h"

namespace shell::testing {

inline constexpr AppInfo kTestApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra.test",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
    .logo = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>",
    .support_email = "support@zorv.example",
};

class DataHome : public ::testing::Test {
 protected:
  DataHome() {
    set_app(kTestApp);
    ::setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
  }
  ~DataHome() override { ::unsetenv("XDG_DATA_HOME"); }

  std::filesystem::path data() const { return home_.path() / std::string(kTestApp.app_id); }
  const std::filesystem::path& home() const { return home_.path(); }

  base::testing::TempFolder home_;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace shell::testing
