/*
 * Tests the tables that tie the id of a filter chip, slider or preference switch to the function
 * that changes its field. The chip and slider tests look up a setter with find_setter, apply it to
 * a plain value and compare the fields. The switch test goes the whole way: a click in a window,
 * the installed preferences, then the file on disk. Label texts depend on the process-wide current
 * language, which is put back to 0 afterwards.
 */
#include "app/setters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "app/preference_switch.h"
#include "shell/ui/preferences.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/texts/texts.h"

namespace photo_app {
namespace {

using catalog::FlagFilter;
using settings::WhiteBalance;

void click(std::string_view chip, catalog::PhotoQuery& q) {
  auto toggle = find_setter(filter_chip_toggles(), chip);
  ASSERT_TRUE(toggle) << chip;
  (*toggle)(q);
}

TEST(FilterChips, ToggleTheirFieldAndLeaveTheRestOfTheFilter) {
  catalog::PhotoQuery q;
  click("f-three", q);
  EXPECT_EQ(q.min_rating, 3);
  click("f-three", q);
  EXPECT_EQ(q.min_rating, 0);
  q.min_rating = 4;  // set elsewhere
  // The chip counts as on for a rating of 4 as well as 3, so the click clears the filter instead
  // of setting it to 3.
  click("f-three", q);
  EXPECT_EQ(q.min_rating, 0);

  q.flag = FlagFilter::Rejected;
  click("f-picked", q);
  // Picked and rejected share one field, so choosing one replaces the other; a second click on the
  // same chip goes back to Any.
  EXPECT_EQ(q.flag, FlagFilter::Picked);
  click("f-picked", q);
  EXPECT_EQ(q.flag, FlagFilter::Any);
  click("f-rejected", q);
  EXPECT_EQ(q.flag, FlagFilter::Rejected);
  click("f-edited", q);
  EXPECT_TRUE(q.edited);

  q.text = "harbour";
  q.label = 2;
  q.min_rating = 5;
  // Clears the edited, flag, label and rating filters together but leaves the search text; 255 is
  // the label value that it puts back.
  click("f-all", q);
  EXPECT_FALSE(q.edited);
  EXPECT_EQ(q.flag, FlagFilter::Any);
  EXPECT_EQ(q.label, 255);
  EXPECT_EQ(q.min_rating, 0);
  EXPECT_EQ(q.text, "harbour");
  EXPECT_EQ(filter_chip_toggles().size(), 5u);
}

TEST(SliderSetters, TintPinsThePresetTemperatureThenSwitchesToCustom) {
  struct Case {
    WhiteBalance before;
    float temperature_after;
  };
  auto tint = *find_setter(develop_slider_setters(), "tint");
  // Changing the tint turns a preset into Custom, so the temperature the preset stood for has to
  // be written down first. With Daylight the stored 33 becomes 4; Auto and Custom keep the 33. As
  // 33 is not the value of any preset here, a kept temperature can be told from a pinned one.
  for (const Case& c : {Case{WhiteBalance::AsShot, 0}, Case{WhiteBalance::Auto, 33},
                        Case{WhiteBalance::Daylight, 4}, Case{WhiteBalance::Cloudy, 12},
                        Case{WhiteBalance::Shade, 22}, Case{WhiteBalance::Tungsten, -45},
                        Case{WhiteBalance::Fluorescent, -30}, Case{WhiteBalance::Flash, 8},
                        Case{WhiteBalance::Custom, 33}}) {
    SCOPED_TRACE(static_cast<int>(c.before));
    settings::Settings s;
    s.white_balance = c.before;
    s.temperature = 33;
    tint(s, -7);
    EXPECT_EQ(s.temperature, c.temperature_after);
    EXPECT_EQ(s.tint, -7);
    EXPECT_EQ(s.white_balance, WhiteBalance::Custom);
  }
  settings::Settings s;
  s.white_balance = WhiteBalance::Daylight;
  (*find_setter(develop_slider_setters(), "temperature"))(s, 15);
  EXPECT_EQ(s.white_balance, WhiteBalance::Custom);
  EXPECT_EQ(s.temperature, 15);
}

TEST(SliderSetters, EachSliderWritesItsOwnFieldUnclampedExposureInTwentieths) {
  EXPECT_EQ(develop_slider_setters().size(), 50u);
  EXPECT_EQ(local_slider_setters().size(), 13u);
  std::set<std::string_view> ids;
  // Every setter changes the settings, and no two change the same thing.
  for (const auto& slider : develop_slider_setters()) {
    EXPECT_TRUE(ids.insert(slider.id).second) << slider.id;
    settings::Settings s;
    slider.set(s, 1234.5f);
    EXPECT_FALSE(s == settings::Settings{}) << slider.id;
    // Two setters that wrote the same field would leave equal settings, so comparing each pair
    // finds an entry wired to another slider's field. The value 1234.5 is far from the defaults
    // and would expose a shared field at once.
    for (const auto& other : develop_slider_setters()) {
      if (other.id == slider.id) continue;
      settings::Settings t;
      other.set(t, 1234.5f);
      EXPECT_FALSE(s == t) << slider.id << " and " << other.id;
    }
  }
  settings::Settings s;
  (*find_setter(develop_slider_setters(), "exposure"))(s, 30);
  // The slider counts in twentieths: 30 / 20 is 1.5, which a float holds exactly, so plain
  // equality is enough.
  EXPECT_EQ(s.exposure, 1.5f);
  (*find_setter(develop_slider_setters(), "offset-y"))(s, -250);
  EXPECT_EQ(s.transform.y, -250);
  (*find_setter(develop_slider_setters(), "grain-rough"))(s, 12);
  EXPECT_EQ(s.effects.roughness, 12);

  settings::Local local;
  (*find_setter(local_slider_setters(), "l-exposure"))(local, 30);
  EXPECT_EQ(local.exposure, 1.5f);
  (*find_setter(local_slider_setters(), "l-sharpness"))(local, 40);
  EXPECT_EQ(local.sharpness, 40);
  EXPECT_EQ(local_slider_setters().front().id, "l-exposure");
  EXPECT_EQ(local_slider_setters().back().id, "l-sharpness");
  // The two tables are separate, and an id from the local one finds nothing among the develop
  // sliders.
  EXPECT_FALSE(find_setter(develop_slider_setters(), "l-exposure"));
}

TEST(PreferenceTabs, LabelsFollowTheCurrentLanguage) {
  ui::texts::set_current_language(0);
  EXPECT_EQ(library_tab_label(), "Library");
  EXPECT_EQ(editing_tab_label(), "Editing");
  ui::texts::set_current_language(1);
  EXPECT_EQ(editing_tab_label(), "Bearbeitung");
  ui::texts::set_current_language(0);
}

class PreferenceSwitch : public shell::testing::ShellApp {};

// The switch as the preferences sheet places it, in a window: a click installs and saves a copy
// with the one field changed.
TEST_F(PreferenceSwitch, AClickInstallsPreferencesWithOnlyItsFieldChanged) {
  Preferences start;
  start.thumb_size = 240;
  start.language = 2;
  shell::install_preferences(app(), std::make_shared<Preferences>(start));
  for (const auto& sw : preference_switch_setters()) {
    SCOPED_TRACE(std::string(sw.id));
    // The switch is drawn in the off position, so one click asks for on; that is why the expected
    // copy is made with true.
    auto w = kit.open({200, 60}, [&](gui::Window&, gui::App&) -> gui::AnyElement {
      return gui::div().id("row").child(
          labeled_switch(gui::ElementId(std::string(sw.id)), false, sw.set));
    });
    // Read again in each pass, because the switches turned on earlier stay on and belong to the
    // expected result.
    const Preferences before = current_preferences(app());
    ASSERT_TRUE(w.click(std::string(sw.id)));
    kit.settle();
    // The preferences are saved by a writer of its own; without waiting for it, the file read
    // below could still hold the previous state.
    shell::preferences_writer().wait_idle();
    Preferences expected = before;
    sw.set(expected, true);
    EXPECT_TRUE(current_preferences(app()) == expected);
    // Shows that the click had something to change. Without it, a setter that does nothing would
    // pass the comparison above.
    EXPECT_FALSE(before == expected);
    EXPECT_EQ(shell::testing::read_file(data() / "preferences.json"), expected.json_text());
  }
  const Preferences now = current_preferences(app());
  EXPECT_TRUE(now.import_copy && now.sidecars && now.confirm_remove && now.pro_names);
  EXPECT_EQ(now.thumb_size, 240u);
  EXPECT_EQ(now.language, 2);
}

}  // namespace
}  // namespace photo_app
