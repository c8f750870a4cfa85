/*
 * Checks how the preferences travel between JSON text, the preferences file and the object
 * installed in the application. The first tests are pure: text is read into a value or refused
 * whole, a value is written in a fixed layout and read back, and the shell's share is merged into
 * the application's own fields. The file tests then show that a document that cannot be read is
 * renamed before the defaults are returned. The last tests run inside an application, where a
 * change goes to the installed object and, through a background writer, to disk, so they wait for
 * that writer before they look at the file.
 */
#include "app/preferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "app/recent_colours.h"
#include "app/small_documents.h"
#include "base/tests/temp_folder.h"
#include "shell/ui/preferences.h"
#include "shell/ui/tests/shell_ui_fixture.h"

namespace photo_app {
namespace {

using base::testing::list_names;
using base::testing::TempFolder;
using base::testing::write_text;

// Starts from the defaults, so an expected value names just the fields its document changes, and
// the comparison also proves that the remaining fields kept their defaults.
Preferences with(const std::function<void(Preferences&)>& change) {
  Preferences p;
  change(p);
  return p;
}

TEST(PreferencesReading, EachCaseReadsAsTheDocumentSaysOrNotAtAll) {
  // An empty `expected` means the whole document is refused, not that one key is ignored.
  struct Case {
    std::string text;
    std::optional<Preferences> expected;
  };
  // One bad value costs the good ones beside it: with "language": "it" the thumb_size of 240 is
  // lost too. Unknown keys are skipped at any depth, but a repeated known key is refused. Numbers
  // are treated in two ways: a recent_limit of 50 is lowered to 20, while -1, and a thumb_size of
  // 4294967296 (2^32, one more than 32 bits hold), refuse the document.
  const std::vector<Case> cases{
      {R"({"thumb_size": 240})", with([](Preferences& p) { p.thumb_size = 240; })},
      {R"({"recent_limit": 50})", with([](Preferences& p) { p.recent_limit = 20; })},
      {R"({"recent_limit": -1})", std::nullopt},
      {R"({"recent_limit": 0, "thumb_size": 5})", with([](Preferences& p) {
         // Zero is a valid limit and is kept, and a thumb_size as small as 5 is not raised.
         p.recent_limit = 0;
         p.thumb_size = 5;
       })},
      {R"({"thumb_size": 4294967296})", std::nullopt},
      {R"({"language": null})", Preferences{}},
      {R"({"language": "hu"})", with([](Preferences& p) { p.language = 4; })},
      {R"({"language": "it", "thumb_size": 240})", std::nullopt},
      {R"({"mode": "advanced"})", Preferences{}},
      {R"({"advanced": true})", with([](Preferences& p) { p.advanced = true; })},
      {R"({"recent_colors": [null, null, null, null, null]})", std::nullopt},
      {R"({"recent_colors": [null, null, null, null, null, null, null]})", std::nullopt},
      {R"({"recent_colors": [[256, 0, 0], null, null, null, null, null]})", std::nullopt},
      {R"({"recent_colors": [[1, 2], null, null, null, null, null]})", std::nullopt},
      {R"({"recent_colors": [[0, 0, 0], null, null, null, null, [9, 8, 7]]})",
       with([](Preferences& p) {
         // A slot of three zeros is a chosen black and must stay distinct from a null slot, which
         // is empty.
         p.recent_colors[0] = shell::Rgb{0, 0, 0};
         p.recent_colors[5] = shell::Rgb{9, 8, 7};
       })},
      {R"({"sort": {"rating": null}})",
       with([](Preferences& p) { p.sort = settings::SortOrder::Rating; })},
      {R"({"sort": "Rating"})", std::nullopt},
      {R"({"appearance": {"dark": null}, "on_launch": "start_screen"})", with([](Preferences& p) {
         // A choice may be written as its plain name or as an object with that name as its key and
         // null as its value; both give the same result. Names are case-sensitive, so "Dark" is
         // refused.
         p.appearance = shell::kAppearanceDark;
         p.on_launch = shell::kOnLaunchStartScreen;
       })},
      {R"({"appearance": "Dark"})", std::nullopt},
      {R"({"extra": {"deep": [1, {"x": [null, true]}]}, "filmstrip": false})",
       with([](Preferences& p) { p.filmstrip = false; })},
      {R"({"sidecars": true} x)", std::nullopt},
      {"{\"sidecars\": true} \n\t\r\n ", with([](Preferences& p) { p.sidecars = true; })},
      {R"({"sidecars": true, "sidecars": false})", std::nullopt},
      {R"({"sidecars": 1})", std::nullopt},
      {R"({"check_updates": null})", std::nullopt},
      {R"(["dark", "de", "start_screen", 30])", with([](Preferences& p) {
         // In the array form the values are taken by position, in the order the keys are written:
         // appearance, language, on_launch, recent_limit. The limit is capped here as well, so 30
         // becomes 20, and positions past the end of the array keep their defaults, which is why
         // "[]" reads as the defaults.
         p.appearance = shell::kAppearanceDark;
         p.language = 1;
         p.on_launch = shell::kOnLaunchStartScreen;
         p.recent_limit = 20;
       })},
      {"[]", Preferences{}},
      {"{}", Preferences{}},
      {"", std::nullopt},
      {"{", std::nullopt},
      {"null", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto read = read_preferences(c.text);
    // Must be an ASSERT: it leaves the test on a mismatch, so `*c.expected` below is reached only
    // when both sides hold a value.
    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (read) {
      EXPECT_TRUE(*read == *c.expected);
    }
  }
}

TEST(PreferencesWriting, ThePhotoFormHasEveryKeyInOrderAndReadsBackEqual) {
  Preferences p;
  p.appearance = 7;  // not 0 or 1: dark
  p.language = 2;
  p.recent_limit = 12;
  p.recent_colors[1] = shell::Rgb{255, 0, 17};
  p.welcomed = true;
  p.show_guides = false;
  p.thumb_size = 240;
  p.sort = settings::SortOrder::Label;
  p.confirm_remove = true;
  // Compared character for character, so the key order, the two-space indent, the
  // one-number-per-line colours and the missing final newline are all part of the format.
  const std::string expected = R"({
  "appearance": "dark",
  "language": "fr",
  "on_launch": "last_document",
  "recent_limit": 12,
  "check_updates": true,
  "recent_colors": [
    null,
    [
      255,
      0,
      17
    ],
    null,
    null,
    null,
    null
  ],
  "advanced": false,
  "welcomed": true,
  "reduce_motion": false,
  "show_guides": false,
  "thumb_size": 240,
  "sort": "label",
  "filmstrip": true,
  "pro_names": false,
  "sidecars": false,
  "import_copy": false,
  "confirm_remove": true
})";
  EXPECT_EQ(p.json_text(), expected);
  auto back = read_preferences(p.json_text());
  ASSERT_TRUE(back);
  // The text holds only "dark", so the 7 cannot come back; `p` takes the value the reader gives
  // before the two are compared.
  p.appearance = shell::kAppearanceDark;
  EXPECT_TRUE(*back == p);

  // A language byte past the table is written as null and reads back unset.
  Preferences odd;
  odd.language = 7;
  EXPECT_NE(odd.json_text().find("\"language\": null,"), std::string::npos);
  EXPECT_EQ(read_preferences(odd.json_text())->language, shell::kLanguageUnset);
}

TEST(PreferencesObject, TheShellPartMeetsTheApplicationsOwnFields) {
  Preferences p;
  // The application's own fields, which the merge below has to carry over; 300, for instance,
  // differs from the default of 180, so a reset would show.
  p.thumb_size = 300;
  p.sort = settings::SortOrder::Edited;
  p.filmstrip = false;
  p.pro_names = p.sidecars = p.import_copy = p.confirm_remove = true;
  shell::ShellPreferences part;
  part.appearance = shell::kAppearanceLight;
  part.language = 3;
  part.on_launch = shell::kOnLaunchStartScreen;
  part.recent_limit = 4;
  part.check_updates = false;
  part.recent_colors[2] = shell::Rgb{1, 2, 3};
  part.advanced = part.welcomed = part.reduce_motion = true;
  part.show_guides = false;

  // Gives a new object that takes the shell's fields from `part` and the others from `p`.
  const auto next = p.with_shell(part);
  // The result is held as the general kind; `as` gives null for another kind, hence the check
  // before it is used.
  const auto* photo = next->as<Preferences>();
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->shell_part(), part);
  // Built from `p`, then overwritten field by field with the shell's share, so a field the merge
  // drops or wrongly replaces makes the final comparison fail.
  Preferences expected = p;
  expected.appearance = part.appearance;
  expected.language = part.language;
  expected.on_launch = part.on_launch;
  expected.recent_limit = part.recent_limit;
  expected.check_updates = part.check_updates;
  expected.recent_colors = part.recent_colors;
  expected.advanced = expected.welcomed = expected.reduce_motion = true;
  expected.show_guides = false;
  EXPECT_TRUE(*photo == expected);

  // Equality is by kind first, then by every field; an empty slot is not black.
  const shell::ShellOnlyPreferences shell_only(Preferences{}.shell_part());
  // The shell fields are equal here, so only the kind can tell the two apart; asked from both
  // sides, neither may accept the other on the shared fields alone.
  EXPECT_FALSE(Preferences{}.same_as(shell_only));
  EXPECT_FALSE(shell_only.same_as(Preferences{}));
  EXPECT_TRUE(Preferences{}.same_as(Preferences{}));
  Preferences black;
  black.recent_colors[0] = shell::Rgb{0, 0, 0};
  EXPECT_FALSE(black.same_as(Preferences{}));
  Preferences other_sort;
  other_sort.sort = settings::SortOrder::Name;
  EXPECT_FALSE(other_sort.same_as(Preferences{}));
}

TEST(PreferencesFile, ABrokenFileIsSetAsideBeforeTheDefaultsApply) {
  TempFolder data;
  EXPECT_TRUE(load_preferences(data.path()) == Preferences{});  // missing: nothing set aside
  EXPECT_TRUE(list_names(data.path()).empty());

  // Well-formed JSON with an unsupported language: it is refused like the truncated text below,
  // and its thumb_size is not rescued.
  write_text(data / "preferences.json", R"({"thumb_size": 240, "language": "it"})");
  EXPECT_TRUE(load_preferences(data.path()) == Preferences{});
  write_text(data / "preferences.json", "{");
  EXPECT_TRUE(load_preferences(data.path()) == Preferences{});
  const auto names = list_names(data.path());
  ASSERT_EQ(names.size(), 2u);
  // The two loads may fall within one second or straddle two, so the "-2" ending is optional.
  const std::regex form(R"(preferences\.broken-\d{8}-\d{6}(-2)?\.json)");
  for (const auto& n : names) EXPECT_TRUE(std::regex_match(n, form)) << n;

  write_text(data / "preferences.json", R"({"thumb_size": 200})");
  EXPECT_EQ(load_preferences(data.path()).thumb_size, 200u);
  // The two copies set aside earlier plus preferences.json itself.
  EXPECT_EQ(list_names(data.path()).size(), 3u);  // a readable file stays where it is
}

TEST(BrokenDocuments, ASecondBrokenCopyOfTheSameSecondIsNumbered) {
  TempFolder data;
  // A fixed moment makes the names predictable: with the zone set to UTC, five hours after
  // midnight appears as 050000 whatever the machine's own zone.
  const auto when = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours{5};
  ::setenv("TZ", "UTC", 1);
  write_text(data / "photo.json", "one");
  EXPECT_EQ(set_aside_broken(data / "photo.json", when),
            data / "photo.broken-20260304-050000.json");
  // The same moment again, so the plain name is already taken and the copy gets "-2".
  write_text(data / "photo.json", "two");
  EXPECT_EQ(set_aside_broken(data / "photo.json", when),
            data / "photo.broken-20260304-050000-2.json");
  // The earlier copy must survive with its own content, not be overwritten by the later one.
  EXPECT_EQ(base::testing::read_text(data / "photo.broken-20260304-050000.json"), "one");
  EXPECT_FALSE(set_aside_broken(data / "photo.json", when));  // gone: nothing to move
  ::unsetenv("TZ");
}

class InstalledPreferences : public shell::testing::ShellApp {};

TEST_F(InstalledPreferences, CurrentPreferencesAndTheSaveGoThroughTheInstalledObject) {
  const Preferences before = current_preferences(app());
  EXPECT_TRUE(before == Preferences{});
  EXPECT_EQ(before.on_launch, shell::kOnLaunchLastDocument);
  EXPECT_EQ(before.recent_limit, 10u);
  EXPECT_EQ(before.thumb_size, 180u);
  EXPECT_TRUE(before.check_updates && before.show_guides && before.filmstrip);

  // The shell's own object still gives the photo defaults.
  shell::install_preferences(app(), std::make_shared<shell::ShellOnlyPreferences>());
  // That object has no photo fields to offer, so they come from the defaults.
  EXPECT_TRUE(current_preferences(app()) == Preferences{});

  Preferences chosen;
  chosen.thumb_size = 260;
  chosen.sidecars = true;
  shell::set_preferences(shell::preferences(app()), std::make_shared<Preferences>(chosen), app());
  // The file is written in the background; read before the writer is idle, it could still be
  // absent or old.
  shell::preferences_writer().wait_idle();
  EXPECT_TRUE(current_preferences(app()) == chosen);
  EXPECT_EQ(shell::testing::read_file(data() / "preferences.json"), chosen.json_text());

  chosen.thumb_size = 120;
  // No application is passed here, so the result is checked by loading the file, not through the
  // installed object.
  save_preferences(chosen);
  shell::preferences_writer().wait_idle();
  EXPECT_EQ(load_preferences(data()).thumb_size, 120u);
}

TEST_F(InstalledPreferences, RecentColoursLiveInTheShellPart) {
  EXPECT_EQ(load_recent_colours(app()), ui::RecentColours{});
  ui::RecentColours colours{};
  colours[0] = ui::RecentColour{10, 20, 30};
  save_recent_colours(colours, app());
  shell::preferences_writer().wait_idle();
  const auto installed = shell::preferences(app());
  // Saving colours must not turn the shell's own object into the photo kind.
  ASSERT_NE(installed->as<shell::ShellOnlyPreferences>(), nullptr);
  shell::ShellPreferences expected;
  expected.recent_colors[0] = shell::Rgb{10, 20, 30};
  EXPECT_EQ(installed->shell_part(), expected);
  EXPECT_EQ(load_recent_colours(app()), colours);

  // With the photo object installed the kind and its own fields stay.
  Preferences photo;
  photo.thumb_size = 222;
  shell::install_preferences(app(), std::make_shared<Preferences>(photo));
  // `colours` still holds 10, 20, 30 in slot 0, while the object just installed has empty slots.
  // Finding both colours afterwards shows that a save writes the whole set, not just the changed
  // slot.
  colours[5] = ui::RecentColour{0, 0, 0};
  save_recent_colours(colours, app());
  shell::preferences_writer().wait_idle();
  const Preferences now = current_preferences(app());
  EXPECT_EQ(now.thumb_size, 222u);
  EXPECT_EQ(now.recent_colors[0], (shell::Rgb{10, 20, 30}));
  // Black in the last slot comes back as a colour, not as an empty slot.
  EXPECT_EQ(now.recent_colors[5], (shell::Rgb{0, 0, 0}));
  EXPECT_EQ(load_recent_colours(app()), colours);
}

}  // namespace
}  // namespace photo_app
