// Test support for the layout tests: spans and styles built in one line, and a suite base whose
// tests share one registry over the layout fonts (layout_fonts.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "text/font_registry.h"
#include "text/records.h"
#include "text/tests/layout_fonts.h"

namespace text::testing {

// A span of the family at the size, ending at `end`; every other field at its default.
inline TextSpan span_of(const std::string& family, std::uint64_t end, float size = 10.0f) {
  TextSpan s;
  s.family = family;
  s.size = size;
  s.end = end;
  return s;
}

// The text with these spans; every paragraph setting at its default.
inline TextStyle style_of(std::string text, std::vector<TextSpan> spans) {
  TextStyle st;
  st.text = std::move(text);
  st.spans = std::move(spans);
  return st;
}

// One span of the family at the size over the whole text.
inline TextStyle one_span_style(std::string text, const std::string& family, float size = 10.0f) {
  const std::uint64_t end = text.size();
  return style_of(std::move(text), {span_of(family, end, size)});
}

// A suite whose tests share one registry over the layout fonts, made before its first test
// and dropped after its last: the registry's caches carry over from test to test.
class SharedLayoutRegistry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registry_ = new FontRegistry(layout_registry()); }
  static void TearDownTestSuite() {
    delete registry_;
    registry_ = nullptr;
  }
  static FontRegistry& registry() { return *registry_; }

 private:
  static inline FontRegistry* registry_ = nullptr;
};

}  // namespace text::testing
