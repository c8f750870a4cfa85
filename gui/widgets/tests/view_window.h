// A test window showing one view of type V, opened after the widgets' globals are in place.
#pragma once

#include <optional>

#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/init.h"

namespace widgets_test {

template <class V>
struct ViewWindow {
  explicit ViewWindow(gui::Size<gui::Pixels> size, V initial = V{})
      : w(cx.open_window<V>(size, [this, initial](gui::Window&, gui::App& app) {
          gui::widgets::init(app);
          view = app.new_entity<V>([&](gui::Context<V>&) { return initial; });
          return *view;
        })) {}
  gui::TestAppContext cx;
  std::optional<gui::Entity<V>> view;
  gui::TestWindow<V> w;
  const V& read() { return view->read(cx.app()); }
};

}  // namespace widgets_test
