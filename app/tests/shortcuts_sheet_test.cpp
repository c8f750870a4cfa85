// The keyboard shortcuts sheet over the main window, opened by its action as the menu and
// its key do: the fourteen rows, the caps that no language changes, the two buttons that close
// it, and the caps column that keeps its width beside a long description.
#include "app/sheets/shortcuts_sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "app/actions.h"
#include "app/photo_host.h"
#include "app/tests/editor_fixture.h"
#include "gui/div.h"
#include "gui/widgets/root.h"
#include "ui/texts/texts.h"

namespace photo_app::editor::sheets {
namespace {

using SheetWindow = gui::TestWindow<gui::widgets::Root>;

class ShortcutsSheetTest : public testing::EditorTest {
 protected:
  // The application's host, as the program installs it: the start screen it shows holds the
  // keyboard focus the sheet's action is sent from.
  ShortcutsSheetTest() { shell::set_host(app(), std::make_shared<PhotoHost>()); }
  ~ShortcutsSheetTest() override { ui::texts::set_current_language(0); }

  // The Editor inside the component library's root, as the main window holds it.
  SheetWindow open_main() {
    SheetWindow w = kit.cx.open_window<gui::widgets::Root>(
        gui::Size<>{1200, 800}, [&](gui::Window& window, gui::App& a) {
          auto ed = a.new_entity<Editor>(
              [&](gui::Context<Editor>& cx) { return Editor::create({}, window, cx); });
          a.set_global(MainEditor{ed.downgrade()});
          return gui::widgets::Root::create(gui::AnyView::from(ed), window, a);
        });
    kit.settle();
    w.draw();
    return w;
  }
  void show(SheetWindow& w) {
    w.dispatch_action(photo::ShowShortcuts{});
    kit.settle();
    w.draw();
  }
  std::string text(SheetWindow& w, const std::string& id) {
    const auto e = w.find(id);
    return e ? e->text : "<no " + id + ">";
  }
};

TEST_F(ShortcutsSheetTest, FourteenRowsOfFixedCapsAndTwoWaysToClose) {
  SheetWindow w = open_main();
  show(w);
  ASSERT_TRUE(w.find("shortcuts"));
  EXPECT_EQ(text(w, "shortcuts-title"), "Keyboard shortcuts");
  struct Row {
    const char* caps;
    const char* what;
  };
  const Row rows[] = {
      {"0 … 5", "Stars"},
      {"6 … 9", "Colour labels"},
      {"P  X  U", "Pick, not used, clear the flag"},
      {"G  E  C  N", "Grid, one large, two side by side, all selected"},
      {"D", "Edit the photo"},
      {"R  Q  M", "Crop, spots, masks"},
      {"\\  Y", "Before and after, split"},
      {"J", "Show lost detail"},
      {"Z", "Actual pixels or fit"},
      {"V", "Black and white"},
      {"← →", "Previous or next photo"},
      {"Tab  F", "Side panels, filmstrip"},
      {"Ctrl+Shift+C  Ctrl+Shift+V", "Copy and paste edits"},
      {"Ctrl+Shift+E", "Export"},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const std::string row = "shortcut-" + std::to_string(i + 1);
    EXPECT_EQ(text(w, row + "/keys"), rows[i].caps) << row;
    EXPECT_EQ(text(w, row + "/what"), rows[i].what) << row;
  }
  EXPECT_FALSE(w.find("shortcut-15"));
  EXPECT_EQ(text(w, "shortcuts-close"), "Close");
  EXPECT_EQ(text(w, "cancel"), "Cancel");
  EXPECT_EQ(w.find("dialog")->bounds.size.width, kShortcutsSheetWidth);

  for (const char* id : {"cancel", "shortcuts-close"}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(w.click(id));
    kit.settle();
    w.draw();
    EXPECT_FALSE(w.find("shortcuts"));
    show(w);
    ASSERT_TRUE(w.find("shortcuts"));
  }
}

TEST_F(ShortcutsSheetTest, EveryLanguageShowsTheSameCaps) {
  SheetWindow w = open_main();
  show(w);
  std::vector<std::string> english;
  for (int i = 1; i <= 14; ++i)
    english.push_back(text(w, "shortcut-" + std::to_string(i) + "/keys"));
  const std::string stars = text(w, "shortcut-1/what");
  for (ui::texts::Language language = 1; language < ui::texts::kLanguageCount; ++language) {
    SCOPED_TRACE(ui::texts::LANGUAGE_CODES[language]);
    ui::texts::set_current_language(language);
    w.window().refresh();
    kit.settle();
    w.draw();
    for (int i = 1; i <= 14; ++i)
      EXPECT_EQ(text(w, "shortcut-" + std::to_string(i) + "/keys"), english[i - 1]) << i;
    EXPECT_NE(text(w, "shortcut-1/what"), stars);
    EXPECT_NE(text(w, "shortcuts-title"), "Keyboard shortcuts");
  }
}

// Rows as the sheet builds them, in a column narrower than the sheet.
struct NarrowRows {
  std::string long_description;
  gui::AnyElement render(gui::Window&, gui::Context<NarrowRows>& cx) {
    return gui::div()
        .w(gui::px(260))
        .flex()
        .flex_col()
        .child(shortcut_row("short", "Ctrl+Shift+C  Ctrl+Shift+V", "Copy", cx))
        .child(shortcut_row("long", "D", long_description, cx));
  }
};

TEST_F(ShortcutsSheetTest, ALongDescriptionNeverNarrowsTheCaps) {
  std::string long_description;
  for (int i = 0; i < 12; ++i) long_description += "Opensthephotointheeditorwithallitstools ";
  auto w = kit.cx.open_window<NarrowRows>(gui::Size<>{400, 600}, [&](gui::Window&, gui::App& a) {
    return a.new_entity<NarrowRows>(
        [&](gui::Context<NarrowRows>&) { return NarrowRows{long_description}; });
  });
  w.draw();
  for (const char* row : {"short", "long"}) {
    SCOPED_TRACE(row);
    const auto keys = w.find(std::string(row) + "/keys");
    const auto what = w.find(std::string(row) + "/what");
    ASSERT_TRUE(keys && what);
    EXPECT_EQ(keys->bounds.size.width, kShortcutCapsWidth);
    EXPECT_EQ(what->bounds.origin.x, keys->bounds.origin.x + kShortcutCapsWidth + 16);
  }
  // The description wraps below instead of pushing into the caps.
  EXPECT_GT(w.find("long/what")->bounds.size.height, 18 * 2);
}

}  // namespace
}  // namespace photo_app::editor::sheets
