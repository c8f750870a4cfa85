// The inspector of Library mode in the real main window, driven as a person does: clicks on its
// stars, flags, dots, chips and buttons, text typed into its fields; read back from the window,
// the Editor and the catalogue.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/panels/inspector_rows.h"
#include "app/tests/editor_fixture.h"
#include "app/tests/panel_window.h"
#include "catalog/collections.h"
#include "catalog/photos.h"
#include "library/edits.h"
#include "library/navigation.h"
#include "library/photo_list.h"
#include "library/store.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// --- the texts of the information rows ---------------------------------------------------

TEST(InspectorRows, CaptureTimesShowDayMonthYearAndTimeOrTheTextAsStored) {
  const std::string_view months = "Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec";
  const struct {
    std::string_view stored;
    std::string_view shown;
  } cases[] = {
      {"2023-07-05T14:03:09", "5 Jul 2023, 14:03"},
      {"2021-12-31T23:59:59", "31 Dec 2021, 23:59"},
      {"2021-13-01T10:00:00", "1 13 2021, 10:00"},  // no such month: its digits
      {"2021-00-01T10:00:00", "1 00 2021, 10:00"},
      {"2021-+3-01T10:00", "1 Mar 2021, 10:00"},  // a leading plus reads as a number
      {"2021-x3-01T10:00:00", "1 x3 2021, 10:00"},
      {"2021", "2021"},
      {"", ""},
      {"2021-07-0", "2021-07-0"},
      // A two-byte character fills the month's field; a field that would cut one: as stored.
      {"2021-\xc3\xa9-01T10:00:00", "1 \xc3\xa9 2021, 10:00"},
      {"2021\xe2\x82\xac"
       "1-01T10:00:00",
       "2021\xe2\x82\xac"
       "1-01T10:00:00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(panels::format_capture_time(c.stored, months), c.shown) << c.stored;
  // The names come trimmed from the language's list.
  EXPECT_EQ(panels::format_capture_time("2023-02-05T14:03", "Jan, Feb ,Mar"), "5 Feb 2023, 14:03");
}

TEST(InspectorRows, FileSizesUseDecimalUnitsAndAtLeastOneKilobyte) {
  const struct {
    std::uint64_t bytes;
    std::string_view shown;
  } cases[] = {
      {0, "1 KB"},
      {999, "1 KB"},
      {1'500, "2 KB"},
      {999'999, "1000 KB"},
      {1'000'000, "1.0 MB"},
      {999'999'999, "1000.0 MB"},
      {1'000'000'000, "1.0 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(panels::format_file_size(c.bytes), c.shown) << c.bytes;
  EXPECT_EQ(panels::format_pixel_size(6000, 4000), "6000 \u00d7 4000 px, 24.0 MP");
  EXPECT_EQ(panels::format_place(48.8584, 2.2945), "48.85840, 2.29450");
}

// --- the panel in the main window -----------------------------------------------------------

class Inspector : public testing::PanelWindowTest {
 protected:
  // The main window in Library mode on a library of `photos` photos, the first current and
  // selected. `prepare` may change the catalogue's rows before the library opens.
  void open(int photos, const std::function<void(sqlite3*)>& prepare = {}) {
    const fs::path folder = make_library("inspect", photos);
    if (prepare) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((folder / "catalog.sqlite").c_str(), &db), SQLITE_OK);
      prepare(db);
      sqlite3_close(db);
    }
    folder_ = folder;
    write_store_library(folder);
    w_.emplace(open_editor({}, {1400, 1600}));
    update([&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost&) {
        for (const catalog::PhotoRow& row : s.library->photos) ids_.push_back(row.id);
        std::sort(ids_.begin(), ids_.end());
        s.library->current = ids_.front();
        s.library->selection = {ids_.front()};
      });
    });
    ASSERT_EQ(ids_.size(), static_cast<std::size_t>(photos));
  }

  static void sql(sqlite3* db, const std::string& statement) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << statement << ": " << (error ? error : "");
    sqlite3_free(error);
  }

  void select(std::optional<std::int64_t> current, std::vector<std::int64_t> selection) {
    with_library([&](library::EditorState& s, library::LibraryHost&) {
      s.library->current = current;
      s.library->selection = std::move(selection);
    });
  }

  catalog::Catalog& catalogue() {
    return w().root().update(app(), [](Editor& e, gui::Context<Editor>&) -> catalog::Catalog& {
      return e.state.library->catalog;
    });
  }
  catalog::Photo photo(std::int64_t id) {
    auto read = catalog::read_photo(catalogue(), id);
    EXPECT_TRUE(read);
    return read ? *read : catalog::Photo{};
  }
  // The newest step's label, "<none>" with no step.
  std::string top_label() {
    return steps() ? ed().state.library->undo_stack.back().label : std::string("<none>");
  }
  bool panel_says(std::string_view words) { return text("info").find(words) != std::string::npos; }
  // Clicks into the field `id` and types `text`, with Return when `enter`.
  void type_into(const std::string& id, std::string_view text, bool enter) {
    click(id);
    w().type_text(text);
    if (enter) {
      ASSERT_TRUE(w().keystrokes("enter"));
    }
    kit.settle();
    w().draw();
  }
  std::string input_text(const gui::Entity<gui::widgets::InputState>& input) {
    return input.read(app()).value();
  }
  // A selected icon button is drawn on a tint; the pointer is moved off so no hover adds one.
  bool tinted(const std::string& id) {
    w().mouse_move({1, 1});
    kit.settle();
    w().draw();
    auto found = w().find(id);
    EXPECT_TRUE(found) << id;
    return found && found->background && found->background->color.a > 0;
  }

  fs::path folder_;
  std::vector<std::int64_t> ids_;
};

TEST_F(Inspector, TheInformationRowsShowTheStoredValuesAndTheMapButtonOpensThePlace) {
  open(2, [](sqlite3* db) {
    sql(db,
        "UPDATE photos SET taken = '2023-07-05T14:03:09', width = 6000, height = 4000, "
        "size = 999999, lat = 48.8584, lon = 2.2945, camera = 'Zeta X100', lens = '35 mm', "
        "shutter = '1/250', aperture = 2.8, iso = 400 WHERE id = 1");
  });
  EXPECT_TRUE(panel_says("5 Jul 2023, 14:03")) << text("info");
  EXPECT_TRUE(panel_says("6000 \u00d7 4000 px, 24.0 MP"));
  EXPECT_TRUE(panel_says("1000 KB"));
  EXPECT_TRUE(panel_says("Zeta X100"));
  EXPECT_TRUE(panel_says("35 mm"));
  EXPECT_TRUE(panel_says("48.85840, 2.29450"));
  EXPECT_TRUE(panel_says((folder_.parent_path() / "photos").string())) << text("info");
  click("open-map");
  ASSERT_EQ(kit.cx.platform().opened_urls().size(), 1u);
  const std::string url = kit.cx.platform().opened_urls().front();
  EXPECT_NE(url.find("mlat=48.8584&mlon=2.2945"), std::string::npos) << url;
  EXPECT_NE(url.find("#map=16/"), std::string::npos) << url;

  // The second photo has no capture data and no place: those rows and the button are gone,
  // the rows that always show stay.
  select(ids_[1], {ids_[1]});
  EXPECT_FALSE(shown("open-map"));
  EXPECT_FALSE(panel_says("Place"));
  EXPECT_FALSE(panel_says("Camera"));
  EXPECT_FALSE(panel_says("Lens"));
  EXPECT_FALSE(panel_says("Exposure"));
  for (const char* always : {"Taken", "Size", "File size", "Folder"})
    EXPECT_TRUE(panel_says(always)) << always;
}

TEST_F(Inspector, StarsFlagsAndLabelsShowTheCurrentPhotoAndActOnTheSelection) {
  open(3, [](sqlite3* db) {
    // The catalogue stores a rejected photo's flag as -1.
    sql(db, "UPDATE photos SET rating = 3, label = 1, flag = -1 WHERE id = 1");
  });
  select(ids_[0], ids_);
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(app());
  // Stars 1 to 3 gold, the others faint.
  const gui::Hsla gold = *gui::Hsla::from_hex("#e0a800");
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(w().find("info-stars-" + std::to_string(n))->text_color, n <= 3 ? gold : p.text_faint)
        << n;
  }
  // Only the red dot has a ring.
  for (const char* dot : {"none", "red", "yellow", "green", "blue", "purple"}) {
    const gui::Hsla ring = w().find(std::string("label-") + dot)->border_color;
    EXPECT_EQ(ring.a > 0, std::string(dot) == "red") << dot;
  }
  EXPECT_EQ(tooltip_of("label-purple"), "Purple");
  EXPECT_EQ(tooltip_of("label-none"), "No colour");
  // Only the rejected flag button is selected.
  EXPECT_TRUE(tinted("flag-rejected"));
  EXPECT_FALSE(tinted("flag-picked"));
  EXPECT_FALSE(tinted("flag-none"));

  // The lit top star clears the rating of every selected photo, another star sets it.
  click("info-stars-3");
  for (std::int64_t id : ids_) EXPECT_EQ(photo(id).rating, 0) << id;
  EXPECT_EQ(top_label(), "Stars: 0");
  click("info-stars-4");
  for (std::int64_t id : ids_) EXPECT_EQ(photo(id).rating, 4) << id;
  // The star's press selects nothing underneath.
  EXPECT_EQ(ed().state.library->selection, ids_);

  click("label-green");
  for (std::int64_t id : ids_) EXPECT_EQ(photo(id).label, catalog::ColorLabel::Green) << id;
  EXPECT_EQ(top_label(), "Colour label");
  click("flag-picked");
  for (std::int64_t id : ids_) EXPECT_EQ(photo(id).flag, catalog::Flag::Picked) << id;
  EXPECT_TRUE(tinted("flag-picked"));
  EXPECT_FALSE(tinted("flag-rejected"));
  click("flag-none");
  for (std::int64_t id : ids_) EXPECT_EQ(photo(id).flag, catalog::Flag::None) << id;
  EXPECT_EQ(top_label(), "Flag cleared");
}

TEST_F(Inspector, TheTitleSurvivesARenderIsReplacedByAnotherPhotosAndCommitsOnceOnReturn) {
  open(2, [](sqlite3* db) { sql(db, "UPDATE photos SET title = 'Second' WHERE id = 2"); });
  select(ids_[0], ids_);
  type_into("info-title", "Harbour", false);
  // A render for another reason keeps the typed text; nothing is written yet.
  update([](Editor&, gui::Window&, gui::Context<Editor>& cx) { cx.notify(); });
  EXPECT_EQ(input_text(ed().title_input), "Harbour");
  EXPECT_EQ(photo(ids_[0]).title, "");
  EXPECT_EQ(steps(), 0u);

  ASSERT_TRUE(w().keystrokes("enter"));
  kit.settle();
  w().draw();
  EXPECT_EQ(photo(ids_[0]).title, "Harbour");
  EXPECT_EQ(photo(ids_[1]).title, "Second");  // only the photo shown, with two selected
  EXPECT_EQ(steps(), 1u);
  EXPECT_EQ(top_label(), "Title");
  // Leaving the field with the same text records nothing more.
  click("info-caption");
  EXPECT_EQ(steps(), 1u);

  // Another current photo brings its own title into the field.
  select(ids_[1], {ids_[1]});
  EXPECT_EQ(input_text(ed().title_input), "Second");
  // No current photo: both fields empty.
  select(std::nullopt, {});
  EXPECT_EQ(input_text(ed().title_input), "");
  EXPECT_EQ(input_text(ed().caption_input), "");
}

TEST_F(Inspector, ACaptionTypedAndLeftIsWrittenToThePhotoItWasFilledFrom) {
  open(2);
  type_into("info-caption", "Low tide", false);
  // A press on another photo's tile takes the focus from the field: the blur commits to the
  // photo the field was filled from, and the field then shows the other photo's caption.
  click("photo-" + std::to_string(ids_[1]));
  EXPECT_EQ(ed().state.library->current, std::optional(ids_[1]));
  EXPECT_EQ(input_text(ed().caption_input), "");
  EXPECT_EQ(photo(ids_[0]).caption, "Low tide");
  EXPECT_EQ(photo(ids_[1]).caption, "");
  EXPECT_EQ(top_label(), "Caption");
}

TEST_F(Inspector, WithoutACurrentPhotoTheSectionsActOnTheSelection) {
  open(3);
  select(std::nullopt, {});
  EXPECT_TRUE(panel_says("No photo selected"));
  EXPECT_FALSE(shown("info-keywords"));
  EXPECT_FALSE(shown("info-quick-fixes"));

  with_library([&](library::EditorState& s, library::LibraryHost&) {
    s.library->selection = {ids_[1], ids_[2]};
    s.library->keywords = {{"harbour", 0}};
  });
  EXPECT_TRUE(panel_says("No photo selected"));
  EXPECT_TRUE(panel_says("No keywords yet"));
  click("kw-suggest-harbour");
  EXPECT_EQ(photo(ids_[1]).keywords, std::vector<std::string>{"harbour"});
  EXPECT_EQ(photo(ids_[2]).keywords, std::vector<std::string>{"harbour"});
  EXPECT_TRUE(photo(ids_[0]).keywords.empty());
  click("qf-brighter");
  EXPECT_EQ(top_label(), "Brighter");
  EXPECT_EQ(ed().state.library->undo_stack.back().entries.size(), 2u);
}

TEST_F(Inspector, SuggestionsSkipThePhotosKeywordsInAnyCaseAndStopAtEight) {
  open(2);
  const auto keywords = [&](std::vector<std::string> names) {
    with_library([&](library::EditorState& s, library::LibraryHost&) {
      s.library->keywords.clear();
      for (std::string& name : names) s.library->keywords.push_back({std::move(name), 1});
    });
  };
  with_library([&](library::EditorState& s, library::LibraryHost& h) {
    library::edit_keywords(s, h, "Beach, sun");
  });
  keywords({"beach", "city", "dog", "sun", "tree"});
  EXPECT_TRUE(shown("kw-remove-Beach"));
  EXPECT_TRUE(shown("kw-remove-sun"));
  EXPECT_TRUE(panel_says("Used before"));
  for (const char* k : {"beach", "sun"}) EXPECT_FALSE(shown(std::string("kw-suggest-") + k)) << k;
  for (const char* k : {"city", "dog", "tree"})
    EXPECT_TRUE(shown(std::string("kw-suggest-") + k)) << k;

  keywords({"Beach", "SUN"});
  EXPECT_FALSE(panel_says("Used before"));

  std::vector<std::string> twenty;
  for (int i = 1; i <= 20; ++i) twenty.push_back(fmt::format("k{:02}", i));
  keywords(twenty);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(shown(fmt::format("kw-suggest-k{:02}", i)), i <= 8) << i;

  // A chip's remove button takes the keyword off every target, letter case ignored.
  select(ids_[0], ids_);
  with_library([&](library::EditorState& s, library::LibraryHost& h) {
    library::edit_keywords(s, h, "sun");
  });
  click("kw-remove-sun");
  EXPECT_EQ(photo(ids_[0]).keywords, std::vector<std::string>{"Beach"});
  EXPECT_TRUE(photo(ids_[1]).keywords.empty());
}

// A chip is sized to its keyword: the keyword shows whole on one line, its remove button just
// after it, whatever the keyword's length; chips too wide for one row move to the next.
TEST_F(Inspector, EachKeywordChipFitsItsKeywordOnOneLineBeforeItsButton) {
  open(1);
  const std::vector<std::string> words = {"x", "Old harbour wall at dusk", "WWWWWWWWWWWW", "sun"};
  with_library([&](library::EditorState& s, library::LibraryHost& h) {
    library::edit_keywords(s, h,
                           fmt::format("{}, {}, {}, {}", words[0], words[1], words[2], words[3]));
  });
  redraw();
  gui::TextSystem& ts = app().text_system();
  std::vector<gui::Bounds<>> buttons;
  for (const std::string& word : words) {
    const gui::Bounds<> button = bounds("kw-remove-" + word);
    const gui::TextPrimitive* painted = nullptr;
    for (const gui::Primitive& prim : w().scene().primitives()) {
      const auto* t = std::get_if<gui::TextPrimitive>(&prim);
      if (t && t->text == word) painted = t;
    }
    ASSERT_TRUE(painted) << word << " is not painted on one line";
    const float right = painted->origin.x + ts.shape_line(word, painted->font, painted->size).width;
    EXPECT_LE(right, button.left() + 0.5f) << word;
    EXPECT_GE(right, button.left() - 2.0f) << word;
    EXPECT_NEAR(painted->origin.y + 8, button.top() + 14, 9) << word;
    buttons.push_back(button);
  }
  // One wrapped flow: the four do not fit one row, and each row stays in the column.
  const gui::Bounds<> column = bounds("info");
  std::set<float> rows;
  for (const gui::Bounds<>& b : buttons) {
    EXPECT_LE(b.right(), column.right()) << b.left();
    rows.insert(b.top());
  }
  EXPECT_GT(rows.size(), 1u);
  // The chips' remove buttons share one tooltip: each shows it, the first and the last alike.
  for (const std::string& word : {words.front(), words.back()})
    EXPECT_EQ(tooltip_of("kw-remove-" + word), "Remove keyword") << word;
}

TEST_F(Inspector, TypedKeywordsTagEverySelectedPhotoAndTheFieldEmptiesWithItsHintBack) {
  open(3);
  select(ids_[0], {ids_[0], ids_[2]});
  const std::string hint(ui::texts::texts().keywords_hint);
  EXPECT_TRUE(panel_says(hint));
  type_into("info-keyword-field", "a, b", false);
  EXPECT_FALSE(panel_says(hint));
  ASSERT_TRUE(w().keystrokes("enter"));
  kit.settle();
  w().draw();
  EXPECT_EQ(photo(ids_[0]).keywords, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(photo(ids_[2]).keywords, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(photo(ids_[1]).keywords.empty());
  EXPECT_EQ(input_text(ed().keyword_input), "");
  EXPECT_TRUE(panel_says(hint));
  EXPECT_TRUE(shown("kw-remove-a"));
  // Return in the empty field adds nothing.
  const std::size_t before = steps();
  type_into("info-keyword-field", "", true);
  EXPECT_EQ(steps(), before);
}

TEST_F(Inspector, QuickFixesChangeEachTargetThatMovesAndTheLooksMenuEndsWithTheUserLooks) {
  open(2);
  select(ids_[0], ids_);
  with_library([&](library::EditorState& s, library::LibraryHost& h) {
    library::edit_photos_each(s, h, library::Edit{.label = "setup"},
                              [&](std::int64_t id, catalog::PhotoEdits& e) {
                                e.settings.white_balance = settings::WhiteBalance::Tungsten;
                                e.settings.exposure = id == ids_[0] ? 5.0f : 0.0f;
                              });
  });
  click("qf-cooler");
  for (std::int64_t id : ids_) {
    const settings::Settings s = photo(id).settings;
    EXPECT_FLOAT_EQ(s.temperature, -55) << id;
    EXPECT_FLOAT_EQ(s.tint, 2) << id;
    EXPECT_EQ(s.white_balance, settings::WhiteBalance::Custom) << id;
  }
  EXPECT_EQ(top_label(), "Cooler");
  // Brighter leaves the photo already at +5 out of the step.
  click("qf-brighter");
  EXPECT_EQ(top_label(), "Brighter");
  ASSERT_EQ(ed().state.library->undo_stack.back().entries.size(), 1u);
  EXPECT_EQ(ed().state.library->undo_stack.back().entries.front().photo, ids_[1]);
  EXPECT_FLOAT_EQ(photo(ids_[0]).settings.exposure, 5.0f);
  click("qf-bw");
  click("qf-bw");
  EXPECT_FALSE(photo(ids_[1]).settings.black_white);
  EXPECT_EQ(top_label(), "Black and white");

  with_library([&](library::EditorState& s, library::LibraryHost&) {
    for (const char* name : {"Mine", "Warm", "Soft"})
      s.store.looks.push_back(settings::UserLook{.name = name});
  });
  click("qf-looks");
  EXPECT_TRUE(shown("qf-look-vivid"));
  EXPECT_TRUE(shown("qf-look-user:0"));
  EXPECT_TRUE(shown("qf-look-user:2"));
  EXPECT_FALSE(shown("qf-look-user:3"));
  click("qf-look-vivid");
  EXPECT_FALSE(shown("qf-look-user:0"));  // the menu closed
  EXPECT_EQ(top_label(), "Look: Vivid");
  EXPECT_EQ(ed().state.library->undo_stack.back().entries.size(), 2u);
}

TEST_F(Inspector, TheRulesOfASmartAlbumAreChipsAndTwoFieldsEachWritingOneRule) {
  open(2);
  std::int64_t smart = 0;
  std::int64_t plain = 0;
  with_library([&](library::EditorState& s, library::LibraryHost& h) {
    smart = *catalog::create_collection(s.library->catalog, "Best", true, {});
    plain = *catalog::create_collection(s.library->catalog, "Trip", false, {});
    library::set_source(s, h, catalog::scope::Collection{smart});
  });
  // The rules as the catalogue file holds them, read beside the open library.
  const auto rules = [&](std::int64_t album) {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    std::string text;
    EXPECT_EQ(
        sqlite3_open_v2((folder_ / "catalog.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    if (sqlite3_prepare_v2(db, "SELECT rules FROM collections WHERE id = ?1", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_bind_int64(st, 1, album) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_FALSE(text.empty()) << album;
    return catalog::read_rules(text);
  };
  // A new smart album: "Any" chosen in every row, both fields empty.
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(app());
  for (const char* any :
       {"rule-stars-0", "rule-flag-0", "rule-label-0", "rule-edited-0", "rule-days-0"})
    EXPECT_EQ(w().find(any)->a11y.selected, std::optional<bool>(true)) << any;
  EXPECT_EQ(w().find("rule-stars-3")->a11y.selected, std::optional<bool>(false));
  (void)p;
  EXPECT_EQ(input_text(ed().rule_keyword_input), "");

  click("rule-flag-2");
  click("rule-stars-3");
  EXPECT_EQ(rules(smart).min_rating, 3);
  EXPECT_EQ(w().find("rule-stars-3")->a11y.selected, std::optional<bool>(true));
  click("rule-days-3");
  catalog::Rules stored = rules(smart);
  EXPECT_EQ(stored.days, std::optional<std::uint32_t>(365));
  EXPECT_EQ(stored.min_rating, 3);  // the other fields kept
  EXPECT_EQ(stored.flag, std::optional(catalog::Flag::Rejected));
  click("rule-flag-0");
  EXPECT_EQ(rules(smart).flag, std::nullopt);
  EXPECT_EQ(rules(smart).days, std::optional<std::uint32_t>(365));

  // Text typed and left without Return goes to the album the fields were filled from.
  type_into("rule-keyword-field", "  beach  ", false);
  click("rule-camera-field");
  EXPECT_EQ(rules(smart).keyword, "beach");
  type_into("rule-camera-field", std::string(150, 'z'), true);
  EXPECT_EQ(rules(smart).camera, std::string(100, 'z'));

  // A plain album shows no section; coming back refills the fields from the stored rules.
  with_library([&](library::EditorState& s, library::LibraryHost& h) {
    library::set_source(s, h, catalog::scope::Collection{plain});
  });
  EXPECT_FALSE(shown("info-rules"));
  EXPECT_EQ(input_text(ed().rule_keyword_input), "");
  with_library([&](library::EditorState& s, library::LibraryHost& h) {
    library::set_source(s, h, catalog::scope::Collection{smart});
  });
  EXPECT_TRUE(shown("info-rules"));
  EXPECT_EQ(input_text(ed().rule_keyword_input), "beach");
}

}  // namespace
}  // namespace photo_app::editor
