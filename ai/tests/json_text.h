// Test support: a JSON value from literal text, failing the test when the text is no JSON.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "base/json/parse.h"

namespace photo_app::ai::testing {

inline base::json::Value json(std::string_view text) {
  auto v = base::json::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? std::move(*v) : base::json::Value();
}

}  // namespace photo_app::ai::testing
