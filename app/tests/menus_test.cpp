/*
 * Builds the application's menus inside a shell test app, writes the resulting tree out as
 * indented text and compares it with the expected lines. The unqualified app_menus(app()) builds
 * and installs the menus, while gui::widgets::app_menus(app) reads back what was installed last. A
 * tree that is already built does not follow later changes, so each test puts its session,
 * preferences, appearance or language in place first and builds afterwards.
 */
#include "app/menus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "ai/session/session.h"
#include "app/actions.h"
#include "app/preferences.h"
#include "gui/widgets/app_menus.h"
#include "shell/ui/preferences.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"

namespace photo_app {
namespace {

using gui::widgets::ActionItem;
using gui::widgets::Menu;
using gui::widgets::MenuSeparator;
using gui::widgets::Submenu;

// The data byte of the actions that carry one.
std::string data_of(const gui::BoxedAction& a) {
  // The leading space belongs to the result, so an action without data leaves no trailing blank
  // after its name. to_string prints the value as decimal digits, not as a character.
  if (const auto* r = a.as<photo::Rate>()) return " " + std::to_string(r->value);
  if (const auto* l = a.as<photo::SetLabel>()) return " " + std::to_string(l->value);
  if (const auto* s = a.as<shell::SetAppearance>()) return " " + std::to_string(s->appearance);
  return "";
}

// Appends to `out` without clearing it and does not write the name of `menu` itself; the caller
// does that if it wants it. Every submenu level adds two spaces, so an entry of Stars in the Photo
// menu comes out as "    3 stars = photo::Rate 3".
void write_items(const Menu& menu, const std::string& indent, std::string& out) {
  for (const auto& item : menu.items) {
    if (std::holds_alternative<MenuSeparator>(item)) {
      out += indent + "—\n";
    } else if (const auto* sub = std::get_if<Submenu>(&item)) {
      out += indent + sub->menu.name + " ▸\n";
      write_items(sub->menu, indent + "  ", out);
    } else if (const auto* a = std::get_if<ActionItem>(&item)) {
      out += indent + a->name + " = " + std::string(a->action.name()) + data_of(a->action) +
             (a->checked ? " ✓" : "") + "\n";
    } else {
      // Whatever is no separator, submenu or action lands here. The expected trees hold no such
      // line, so an entry of that kind makes the comparison fail.
      out += indent + "(system menu)\n";
    }
  }
}

// Only reads the installed menus, so app_menus(app()) has to run first. Menu names stand at column
// 0 and their items start two spaces in.
std::string listing(const gui::App& app) {
  std::string out;
  for (const Menu& menu : gui::widgets::app_menus(app)) {
    out += menu.name + "\n";
    write_items(menu, "  ", out);
  }
  return out;
}

// View is fifth, after File, Edit, Photo and Library. The reference leads into the installed
// menus, so fetch it again after a rebuild.
const Menu& view_menu(const gui::App& app) {
  return gui::widgets::app_menus(app).at(4);
}

class AppMenus : public shell::testing::ShellApp {};

// Compared byte for byte with listing(): the text starts right after the opening parenthesis and
// ends with one newline, as listing() does. The two check marks are the state of a fresh app:
// filmstrip shown, appearance following the system.
constexpr const char* kEnglish = R"(File
  Import photos… = photo::Import
  —
  New library… = photo::NewLibrary
  Open library… = photo::OpenLibrary
  Home = photo::ShowStart
  —
  Export… = photo::Export
  Export again with the last settings = photo::ExportAgain
  Print … = photo::Print
  —
  Show in file manager = photo::ShowInFinder
  Look for new photos in this folder = photo::SyncFolder
  Write XMP files now = photo::WriteSidecars
  Remove from library = photo::RemoveFromLibrary
  —
  Settings… = shell::OpenSettings
  —
  Quit Zorv Vantorra = shell::Quit
Edit
  Undo = photo::Undo
  Redo = photo::Redo
  —
  Select all = photo::SelectAll
  Select only the current photo = photo::SelectNone
Photo
  Edit the photo = photo::ShowEdit
  —
  Auto = photo::AutoTone
  Auto colour balance = photo::AutoWhiteBalance
  Black and white = photo::BlackWhite
  Reset = photo::ResetPhoto
  —
  Turn left = photo::RotateLeft
  Turn right = photo::RotateRight
  Mirror = photo::FlipPhoto
  —
  Copy edits… = photo::CopySettings
  Paste edits = photo::PasteSettings
  Use the edits of the previous photo = photo::PastePrevious
  Match the selected photos… = photo::SyncSettings
  —
  Stars ▸
    No stars = photo::Rate 0
    1 stars = photo::Rate 1
    2 stars = photo::Rate 2
    3 stars = photo::Rate 3
    4 stars = photo::Rate 4
    5 stars = photo::Rate 5
  Colour label ▸
    No colour = photo::SetLabel 0
    Red = photo::SetLabel 1
    Yellow = photo::SetLabel 2
    Green = photo::SetLabel 3
    Blue = photo::SetLabel 4
    Purple = photo::SetLabel 5
  Pick = photo::Pick
  Not used = photo::Reject
  Clear the flag = photo::Unflag
  —
  Make another version = photo::VirtualCopy
  Keep this version = photo::TakeSnapshot
  Save as a look = photo::SaveLook
Library
  New album = photo::NewAlbum
  New smart album = photo::NewSmartAlbum
  Add to album… = photo::AddToAlbum
  Remove from this album = photo::RemoveFromAlbum
View
  Library = photo::ShowLibrary
  Edit = photo::ShowEdit
  Map = photo::ShowMap
  Slideshow = photo::ShowSlideshow
  Play the slideshow = photo::PlaySlideshow
  —
  Grid = photo::GridView
  One photo, large = photo::LoupeView
  Two side by side = photo::CompareView
  All selected = photo::SurveyView
  —
  Before and after = photo::ToggleBefore
  Split = photo::ToggleSplit
  Side by side = photo::ToggleSideBySide
  Show lost detail = photo::ToggleClipping
  Actual pixels or fit = photo::ZoomOneToOne
  Fit to the window = photo::FitPhoto
  —
  Crop = photo::CropTool
  Spots = photo::SpotsTool
  Masks = photo::MasksTool
  Red eye = photo::RedEyeTool
  —
  Show or hide the side panels = photo::TogglePanels
  Filmstrip = photo::ToggleFilmstrip ✓
  Keyboard shortcuts = photo::ShowShortcuts
  —
  Appearance ▸
    System = shell::SetAppearance 0 ✓
    Light = shell::SetAppearance 1
    Dark = shell::SetAppearance 2
Help
  Check for Updates… = shell::CheckForUpdates
  Contact Support… = shell::ContactSupport
  —
  About Zorv Vantorra = shell::About
)";

TEST_F(AppMenus, TheEnglishTreeWithoutASession) {
  app_menus(app());
  EXPECT_EQ(listing(app()), kEnglish);
  // Separators and submenus count as one item each: 22 actions, 5 separators and the Appearance
  // submenu.
  EXPECT_EQ(view_menu(app()).items.size(), 28u);
}

TEST_F(AppMenus, WithASessionTheViewMenuEndsInAiConnectWhoseToggleFollowsTheOnFlag) {
  gui::Entity<shell::ai::Session> session = shell::ai::create_session(app());
  app_menus(app());
  const Menu& off = view_menu(app());
  // The 28 items of the plain menu, then a separator at index 28 and the AI Connect submenu at 29.
  ASSERT_EQ(off.items.size(), 30u);
  EXPECT_TRUE(std::holds_alternative<MenuSeparator>(off.items[28]));
  std::string tail;
  // write_items takes a whole menu, so the single item is wrapped in one. Its empty name is never
  // written.
  write_items(Menu{"", {off.items[29]}}, "", tail);
  EXPECT_EQ(tail,
            "AI Connect ▸\n"
            "  Turn On for This Session = shell::ToggleAiConnect\n"
            "  AI Connect Settings… = shell::AiConnectSettings\n");

  session.update(app(), [](shell::ai::Session& s, gui::Context<shell::ai::Session>&) {
    // A default-made endpoint is enough to turn the label to "Turn Off AI Connect"; being set is
    // what counts here.
    s.endpoint = std::make_shared<const shell::ai::EndpointState>();
  });
  // The menus show the state of their last run until they are built again.
  EXPECT_EQ(view_menu(app()).items.size(), 30u);
  app_menus(app());
  // write_items appends, so the text of the first build would otherwise still be in front.
  tail.clear();
  write_items(Menu{"", {view_menu(app()).items[29]}}, "", tail);
  EXPECT_NE(tail.find("Turn Off AI Connect = shell::ToggleAiConnect"), std::string::npos) << tail;
}

TEST_F(AppMenus, ChecksFollowTheFilmstripPreferenceAndTheStoredAppearance) {
  Preferences prefs;
  prefs.filmstrip = false;
  shell::install_preferences(app(), std::make_shared<Preferences>(prefs));
  ui::theme::apply_appearance(ui::theme::Appearance::Dark, app());
  app_menus(app());
  const std::string text = listing(app());
  // The newline directly after the action name is the test: with a check mark, " ✓" would stand
  // between them and the search would fail.
  EXPECT_NE(text.find("  Filmstrip = photo::ToggleFilmstrip\n"), std::string::npos);
  // Searching for the three lines as one block shows that the mark moved from System to Dark and
  // that Light has none.
  EXPECT_NE(text.find("    System = shell::SetAppearance 0\n"
                      "    Light = shell::SetAppearance 1\n"
                      "    Dark = shell::SetAppearance 2 ✓\n"),
            std::string::npos)
      << text;
}

TEST_F(AppMenus, GermanStarsTakeTheGermanTextsFilledWithTheDigit) {
  ui::texts::set_current_language(1);
  app_menus(app());
  // The language is set without an app and so outlasts this test. Putting it back right after the
  // build keeps later tests in English, while the menus just built keep their German texts.
  ui::texts::set_current_language(0);
  const Menu& photo = gui::widgets::app_menus(app()).at(2);
  std::string stars;
  // Index 16 of the Photo menu is Stars, counting the four separators before it.
  write_items(Menu{"", {photo.items[16]}}, "", stars);
  EXPECT_EQ(stars,
            "Sterne ▸\n"
            "  Keine Sterne = photo::Rate 0\n"
            "  1 Sterne = photo::Rate 1\n"
            "  2 Sterne = photo::Rate 2\n"
            "  3 Sterne = photo::Rate 3\n"
            "  4 Sterne = photo::Rate 4\n"
            "  5 Sterne = photo::Rate 5\n");
  EXPECT_EQ(gui::widgets::app_menus(app()).at(0).name, "Datei");
}

}  // namespace
}  // namespace photo_app
