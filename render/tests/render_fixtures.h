// Shared helpers of the tests that run whole renders through render_develop: a source made of
// an image, and a record of the passes a render ran.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "render/image.h"
#include "render/pipeline.h"

namespace render::fixture {

using render::source_of;

// The names of the passes a render ran, in order, through the observer it hands out.
struct PassNames {
  std::vector<std::string> passes;

  PassObserver observer() {
    return {this, [](void* c, std::string_view name, std::chrono::nanoseconds) {
              static_cast<PassNames*>(c)->passes.emplace_back(name);
            }};
  }
  bool ran(std::string_view name) const {
    return std::find(passes.begin(), passes.end(), name) != passes.end();
  }
};

// The passes a render of `source` with `s` ran, in order; the render must succeed.
inline std::vector<std::string> passes_run(const SourcePixels& source,
                                           const settings::Settings& s) {
  PassNames names;
  const PassObserver observer = names.observer();
  EXPECT_TRUE(render_develop(source, s, RenderRequest{}, {}, &observer));
  return names.passes;
}

}  // namespace render::fixture
