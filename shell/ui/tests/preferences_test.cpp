/*
 * Checks how a change of the shell's preferences reaches the file on disk, the texts' language,
 * the theme and the reduced motion setting. The tests change a value through one helper, which
 * waits for the writer, and then read the effect from the application or the file. A change that
 * alters nothing must leave no trace: no file, no new frame, no global.
 */
#include "shell/ui/preferences.h"

#include <stdlib.h>

#include "gui/platform/test/test_platform.h"
#include "shell/core/preferences.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"

namespace shell {
namespace {

namespace texts = ui::texts;

class Preferences : public testing::ShellApp {
 protected:
  // The language test sets this variable for the whole process, so it is removed again after each
  // test.
  ~Preferences() override { ::unsetenv("LANGUAGE"); }
  void set(const std::function<void(ShellPreferences&)>& change) {
    update_preferences(app(), change);
    // The file is written in the background; without the wait a test could read it too early.
    preferences_writer().wait_idle();
  }
};

TEST_F(Preferences, AnEqualValueAppliesAndWritesNothing) {
  auto window = kit.open({200, 100}, [](gui::Window&, gui::App&) { return gui::div(); });
  kit.settle();
  const auto frames = window.frame_count();
  set([](ShellPreferences& p) { p.recent_limit = 10; });  // the default already
  kit.settle();
  EXPECT_FALSE(std::filesystem::exists(data() / "preferences.json"));
  EXPECT_EQ(window.frame_count(), frames);
  EXPECT_FALSE(app().has_global<PreferencesGlobal>());

  set([](ShellPreferences& p) { p.recent_limit = 5; });
  kit.settle();
  EXPECT_NE(testing::read_file(data() / "preferences.json").find("\"recent_limit\": 5"),
            std::string::npos);
  EXPECT_GT(window.frame_count(), frames);
  EXPECT_EQ(preferences(app())->shell_part().recent_limit, 5u);
}

TEST_F(Preferences, LanguageSwitchesFollowTheByte) {
  ::setenv("LANGUAGE", "sk", 1);
  texts::set_current_language(0);
  set([](ShellPreferences& p) { p.language = 1; });
  EXPECT_EQ(texts::CURRENT_LANGUAGE, 1);
  set([](ShellPreferences& p) { p.language = kLanguageUnset; });
  EXPECT_EQ(texts::CURRENT_LANGUAGE, 5);  // the system's
  set([](ShellPreferences& p) { p.language = 9; });
  // 9 is beyond the known languages and comes out as 6.
  EXPECT_EQ(texts::CURRENT_LANGUAGE, 6);
  texts::set_current_language(0);
}

TEST_F(Preferences, AppearanceAndAdvancedModeGoToTheKit) {
  set([](ShellPreferences& p) {
    p.appearance = kAppearanceDark;
    p.advanced = true;
  });
  EXPECT_EQ(ui::theme::current_appearance(app()), ui::theme::Appearance::Dark);
  EXPECT_TRUE(ui::theme::advanced_mode(app()));
  set([](ShellPreferences& p) { p.advanced = false; });
  EXPECT_FALSE(ui::theme::advanced_mode(app()));
  // Changing one preference leaves the others as they were set before.
  EXPECT_EQ(ui::theme::current_appearance(app()), ui::theme::Appearance::Dark);
}

TEST_F(Preferences, ReducedMotionIsThePreferenceOrTheDesktopsAnimationsOff) {
  auto& platform = kit.cx.platform();
  platform.set_animations_enabled(false);
  set([](ShellPreferences& p) { p.reduce_motion = true; });
  EXPECT_TRUE(app().reduced_motion());
  // Turning the preference off while the desktop has animations off keeps it on.
  set([](ShellPreferences& p) { p.reduce_motion = false; });
  EXPECT_TRUE(app().reduced_motion());
  platform.set_animations_enabled(true);
  // The desktop's setting changed without any change of a preference, so the combined value has to
  // be worked out again: preference off and animations on gives false.
  apply_reduce_motion(app());
  EXPECT_FALSE(app().reduced_motion());
}

}  // namespace
}  // namespace shell
