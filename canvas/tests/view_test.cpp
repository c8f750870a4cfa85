#include <gtest/gtest.h>

#include "canvas/view.h"

namespace {

TEST(CanvasView, Placeholder) {
  SUCCEED();
}

}  // namespace
