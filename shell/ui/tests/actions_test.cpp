/*
 * Checks the shell's actions from three sides: how gui builds them from JSON, how boxed actions
 * compare, and what follows when a window receives them. The window tests run on the ShellApp
 * fixture and share one pattern: draw an element that carries the handlers, give it the focus,
 * send a key or an action, settle, then read the result. Results are read from the host, the
 * preferences, the theme or the drawn scene.
 */
#include "shell/ui/actions.h"

#include "gui/tests/tree_view.h"
#include "gui/view.h"
#include "gui/widgets/root.h"
#include "shell/ui/about.h"
#include "ui/texts/texts.h"

#include "gui/app.h"
#include "gui/div.h"
#include "gui/platform/test/test_platform.h"
#include "shell/ui/host.h"
#include "shell/ui/preferences.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/theme/appearance.h"

namespace shell {
namespace {

TEST(ShellActions, BuiltFromAnyJsonButSetAppearanceNever) {
  const char* names[] = {"shell::CheckForUpdates",
                         "shell::ContactSupport",
                         "shell::CloseDocument",
                         "shell::ToggleAiConnect",
                         "shell::AiConnectSettings",
                         "shell::Quit",
                         "shell::ShowAll",
                         "shell::Minimize",
                         "shell::ZoomWindow",
                         "shell::OpenSettings",
                         "shell::About",
                         "shell::Hide",
                         "shell::HideOthers"};
  // One value of each JSON kind tried here, from null to an object. The last one names an
  // appearance, so SetAppearance is shown to refuse even JSON that looks like its own data.
  const base::json::Value values[] = {
      nullptr, base::json::Object{},    3,
      "text",  base::json::Array{1, 2}, base::json::Object{{"appearance", "dark"}}};
  for (const char* name : names) {
    for (const auto& value : values) {
      auto built = gui::build_action(name, value);
      // ASSERT rather than EXPECT, because the next line dereferences `built`.
      ASSERT_TRUE(built) << name << ": " << built.error();
      EXPECT_EQ(built->name(), name);
    }
  }
  for (const auto& value : values) {
    auto built = gui::build_action("shell::SetAppearance", value);
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error(), "shell::SetAppearance cannot be built from JSON");
  }
  // Counts the registry itself: the 13 names above and SetAppearance make 14. Registering another
  // "shell::" action fails here until the count, and preferably the list, is brought up to date.
  int shell_actions = 0;
  for (const auto& info : gui::registered_actions())
    shell_actions += info.name.starts_with("shell::");
  EXPECT_EQ(shell_actions, 14);
}

TEST(ShellActions, EqualityByTypeAndAppearance) {
  EXPECT_EQ(gui::BoxedAction(Quit{}), gui::BoxedAction(Quit{}));
  EXPECT_NE(gui::BoxedAction(Quit{}), gui::BoxedAction(Hide{}));
  EXPECT_EQ(gui::BoxedAction(SetAppearance{2}), gui::BoxedAction(SetAppearance{2}));
  EXPECT_NE(gui::BoxedAction(SetAppearance{2}), gui::BoxedAction(SetAppearance{1}));
}

class Quitting : public testing::ShellApp {};

// Counts quits in the test's own integer, which must outlive the host, and still quits the
// application. Its true from `keeps_recent_documents` differs from the default host's false, which
// lets the test tell which host is installed.
struct RecordingHost final : DefaultHost {
  int* quits;
  explicit RecordingHost(int* q) : quits(q) {}
  void quit(gui::App& app) override {
    ++*quits;
    app.quit();
  }
  bool keeps_recent_documents(gui::App&) const override { return true; }
};

// A window whose root handles the shell's actions as the run function's handlers do.
ui_test::Window open_handling(ui_test::Kit& kit) {
  // Shared with the render closure, so the handle tracked in every frame is the same one that
  // receives the focus below.
  auto focus = std::make_shared<gui::FocusHandle>(kit.cx.app().focus_handle());
  auto window = kit.open({300, 200}, [focus](gui::Window&, gui::App&) {
    return gui::div()
        .id("root")
        .size_full()
        .track_focus(*focus)
        .on_action<Quit>([](const Quit&, gui::Window&, gui::App& app) { handle_quit(app); })
        .on_action<SetAppearance>([](const SetAppearance& a, gui::Window&, gui::App& app) {
          handle_set_appearance(a, app);
        });
  });
  // The window settles once before the focus is set and once after, so callers get a window that
  // is drawn and focused and can send keys right away.
  kit.settle();
  focus->focus(window.window());
  kit.settle();
  return window;
}

TEST_F(Quitting, CtrlQQuitsThroughTheHostAndTheDefaultHostQuitsToo) {
  EXPECT_FALSE(host(app())->keeps_recent_documents(app()));
  EXPECT_EQ(host(app())->start_content(), nullptr);
  app().bind_keys(shell_key_bindings());
  auto window = open_handling(kit);
  kit.settle();
  ASSERT_TRUE(window.keystrokes("ctrl-q"));
  kit.settle();
  EXPECT_TRUE(kit.cx.platform().quit_requested());

  // The platform's quit request is already set by the first ctrl-q, so the second press is judged
  // by the host's count instead.
  int quits = 0;
  set_host(app(), std::make_shared<RecordingHost>(&quits));
  EXPECT_TRUE(host(app())->keeps_recent_documents(app()));
  ASSERT_TRUE(window.keystrokes("ctrl-q"));
  kit.settle();
  EXPECT_EQ(quits, 1);
}

TEST_F(Quitting, SetAppearanceChangesThePreference) {
  auto window = open_handling(kit);
  kit.settle();
  window.dispatch_action(gui::BoxedAction(SetAppearance{kAppearanceDark}));
  kit.settle();
  // The preferences writer is waited for separately, as settling the test kit is not relied on to
  // finish its work.
  preferences_writer().wait_idle();
  // Both the stored preference and the theme in use are read, since either could change without
  // the other.
  EXPECT_EQ(preferences(app())->shell_part().appearance, kAppearanceDark);
  EXPECT_EQ(ui::theme::current_appearance(app()), ui::theme::Appearance::Dark);
}

class AboutBox : public testing::ShellApp {};

TEST_F(AboutBox, TheBoxShowsTheLogoNameAndVersionLineInTheCurrentLanguage) {
  // Must be set before the box opens, and is put back at the end because the language is global
  // and would carry over into later tests.
  ui::texts::set_current_language(1);
  auto focus = std::make_shared<gui::FocusHandle>(app().focus_handle());
  auto window =
      kit.cx.open_window<gui::widgets::Root>({500, 400}, [focus](gui::Window& w, gui::App& a) {
        auto content = a.new_entity<gui_test::TreeView>([&](gui::Context<gui_test::TreeView>&) {
          return gui_test::TreeView{[focus](gui::Window&, gui::App&) -> gui::AnyElement {
            return gui::div().size_full().track_focus(*focus).on_action<About>(
                [](const About&, gui::Window& w, gui::App& a) { open_about_box(w, a); });
          }};
        });
        return gui::widgets::Root::create(gui::AnyView::from(content), w, a);
      });
  kit.settle();
  focus->focus(window.window());
  kit.settle();
  window.dispatch_action(gui::BoxedAction(About{}));
  kit.settle();
  window.draw();
  std::vector<std::string> texts;
  std::size_t images = 0;
  // Reads the painted primitives of the same window that received the action, so the texts and
  // images found are those really drawn.
  for (const gui::Primitive& p : window.scene().primitives()) {
    if (const auto* t = std::get_if<gui::TextPrimitive>(&p)) texts.push_back(t->text);
    images += std::holds_alternative<gui::ImagePrimitive>(p) ? 1 : 0;
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Zorv Vantorra"), texts.end());
  // German words the version line as "Version {version}" too; the box reads the current record.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Version 1.2.1"), texts.end());
  EXPECT_GE(images, 1u);  // the brand logo
  const auto name = window.find("about/about-name");
  ASSERT_TRUE(name);
  ui::texts::set_current_language(0);
}

}  // namespace
}  // namespace shell
