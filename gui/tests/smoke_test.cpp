/*
 * Opens a window on a view that draws one number, then checks that opening alone paints one frame
 * and that its record can be searched by id for the text drawn.
 */
#include <gtest/gtest.h>

#include "gui/platform/test/test_app_context.h"

namespace {

struct Counter {
  int count = 0;
  gui::AnyElement render(gui::Window&, gui::Context<Counter>&) {
    return gui::div().id("root").size_full().bg(gui::rgb(0xffffff)).child(std::to_string(count));
  }
};

TEST(Smoke, OpensAndDraws) {
  gui::TestAppContext cx;
  auto w = cx.open_window<Counter>({200, 100}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Counter>([](gui::Context<Counter>&) { return Counter{}; });
  });
  EXPECT_EQ(w.frame_count(), 1u);
  auto root = w.find("root");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->text, "0");
}

}  // namespace
