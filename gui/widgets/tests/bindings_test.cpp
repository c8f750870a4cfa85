#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/bindings.h"
#include "gui/widgets/init.h"

namespace {

// The registrars of the actions run only when their file is linked in: every bound action
// must be registered by name, and init must add the bindings once however often it runs.
TEST(WidgetBindings, EveryBoundActionIsRegisteredAndInitBindsOnce) {
  const auto bindings = gui::widgets::default_bindings();
  std::set<std::string> contexts;
  for (const auto& b : bindings) {
    ASSERT_TRUE(b.context);
    contexts.insert(b.context->text());
    EXPECT_TRUE(gui::find_action(b.action.name())) << b.action.name();
  }
  EXPECT_EQ(contexts, (std::set<std::string>{"Dialog", "Input", "PopupMenu"}));
  std::set<std::string> names;
  for (const auto& info : gui::registered_actions()) {
    const std::string_view n = info.name;
    if (n.starts_with("input::") || n.starts_with("menu::") || n.starts_with("dialog::"))
      names.emplace(n);
  }
  EXPECT_EQ(names.size(), 31u);

  gui::TestAppContext cx;
  const std::size_t before = cx.app().key_bindings().size();
  gui::widgets::init(cx.app());
  gui::widgets::init(cx.app());
  EXPECT_EQ(cx.app().key_bindings().size(), before + bindings.size());
}

}  // namespace
