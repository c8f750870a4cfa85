// The runtime is loaded once per process, so this binary holds the one test that watches the
// whole life of that load, from nothing loaded to a ready runtime.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/tests/temp_folder.h"
#include "doc/models/session.h"
#include "doc/tests/mask_models.h"

namespace doc::models {
namespace {

namespace fs = std::filesystem;
using doc::testing::mask_models;
using doc::testing::ort_library;

constexpr std::string_view kCannotLoad = "the ONNX Runtime library could not be loaded: ";

// A shared library this process has loaded anyway, which offers no runtime interface.
fs::path some_other_library() {
  Dl_info info{};
  ::dladdr(reinterpret_cast<void*>(&std::fopen), &info);
  return info.dli_fname ? fs::path(info.dli_fname) : fs::path();
}

TEST(Runtime, LoadsOnlyFromTheNamedFile) {
  ZV_REQUIRE_RUNTIME_AND_MODELS();
  const fs::path zeros = mask_models() / "zeros.onnx";

  auto none = load_model_session(zeros, std::nullopt, kSubjectMaskSpec);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), ModelError::unavailable("the ONNX Runtime library is not loaded"));
  EXPECT_EQ(none.error().message(), "not available here: the ONNX Runtime library is not loaded");

  base::testing::TempFolder folder;
  const fs::path text_file = folder / "libonnxruntime.so.1";
  base::testing::write_text(text_file, "not a library");
  const fs::path other = some_other_library();
  ASSERT_FALSE(other.empty());
  struct Case {
    const char* name;
    fs::path runtime;
    std::string detail;  // a part of the loader's message
  };
  const Case wrong[] = {
      {"missing file", folder / "missing.so", "missing.so"},
      {"not a library", text_file, "libonnxruntime.so.1"},
      {"a library without the runtime", other, "OrtGetApiBase"},
  };
  for (const Case& c : wrong) {
    SCOPED_TRACE(c.name);
    auto r = load_model_session(zeros, c.runtime, kSubjectMaskSpec);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ModelError::Kind::Unavailable);
    EXPECT_TRUE(r.error().text.starts_with(kCannotLoad)) << r.error().text;
    EXPECT_NE(r.error().text.find(c.detail), std::string::npos) << r.error().text;
    EXPECT_GT(r.error().text.size(), kCannotLoad.size());
  }

  // The failures left nothing behind: the right file now loads.
  auto first = load_model_session(zeros, ort_library(), kSubjectMaskSpec);
  ASSERT_TRUE(first) << first.error().message();
  // From now on no runtime path is needed, and another one is ignored.
  auto red = load_model_session(mask_models() / "red.onnx", std::nullopt, kPeopleMaskSpec);
  ASSERT_TRUE(red) << red.error().message();
  auto two = load_model_session(mask_models() / "two_outputs.onnx", folder / "missing.so",
                                kPeopleMaskSpec);
  ASSERT_TRUE(two) << two.error().message();

  const std::vector<std::uint8_t> px(8 * 8 * 4, 0);
  auto mask = run_mask_model(*first, {8, 8, px});
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->coverage, std::vector<std::uint8_t>(64, 128));
}

}  // namespace
}  // namespace doc::models
