// The learn panel as a person uses it: the list in its columns, the search, the cards and
// their keys, the article in its layouts, the read marks in learned.json and the pictures.
#include "shell/ui/learn/learn_panel.h"

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "document/tests/test_png.h"
#include "gui/app.h"
#include "gui/div.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/learn/guide_cards.h"
#include "shell/ui/learn/guide_list.h"
#include "shell/ui/tests/home_content.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/components/tour.h"
#include "ui/theme/palette.h"

namespace shell::learn {
namespace {

namespace fs = std::filesystem;

// The list is shared between the fixture and the host, so a test may change it after the window is
// open, and the next frame that asks for the guides sees the change.
struct GuideContent final : StartContent {
  std::vector<Guide> list;
  // Mutable because guides() is const. Every frame that asks adds to it, so a test sets it to 0
  // right before the frame it measures.
  mutable int reads = 0;  // calls of guides()
  GuideList guides() const override {
    ++reads;
    // Each call gives out its own copy. A panel still holding an earlier one is not disturbed when
    // a test pushes, pops or edits entries of `list`.
    return std::make_shared<const std::vector<Guide>>(list);
  }
  void open_paths(std::vector<fs::path>, gui::Window&, gui::App&) override {}
  bool can_open_path(const fs::path&) const override { return false; }
  bool offers_guides() const override { return !list.empty(); }
};

struct Practice final : GuidePractice {
  // Copies of a Practice share this counter, so a test can hand a copy to a guide and still read
  // the runs from its own object.
  std::shared_ptr<int> runs = std::make_shared<int>(0);
  void run(gui::Window&, gui::App&) const override { ++*runs; }
};

// A 16 x 10 picture (the frames' own shape), kept for the whole run as guide pictures are.
std::span<const std::uint8_t> picture_bytes() {
  // Static because a guide holds only a span of its picture: the bytes must outlive every guide
  // and every decode that reads them.
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> rgba(16 * 10 * 4, 200);
    return document::testing::png_bytes(16, 10, rgba);
  }();
  return bytes;
}

// Builds a guide from as little as its id. The fixed summary matters to some tests: it counts
// towards the reading time, and its word "shows" is a search hit for "sh".
Guide guide(std::string id, std::optional<std::string> section = std::nullopt,
            std::string title = "", std::vector<GuideBlock> body = {}) {
  // Must come before the id is moved from below. With id "s0" the title becomes "Guide s0", which
  // the tests look for at the start of a card's text.
  if (title.empty()) title = "Guide " + id;
  return Guide{.id = std::move(id),
               .title = std::move(title),
               .summary = "What it shows.",
               .section = std::move(section),
               .words = "",
               .body = std::move(body)};
}

// A text of exactly n words for the reading time: words(3) is "w w w" and words(0) is empty.
std::string words(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? " w" : "w";
  return out;
}

using ui_test::Window;

// Whether the window's last frame drew `text` as one text.
template <class V>
bool shows(const gui::TestWindow<V>& w, std::string_view text) {
  // The match is on the whole text of one primitive, so a longer text that merely contains `text`
  // does not count. For a part of a text there is text_containing in the fixture.
  for (const gui::Primitive& p : w.scene().primitives()) {
    if (const auto* t = std::get_if<gui::TextPrimitive>(&p); t && t->text == text) return true;
  }
  return false;
}

// Puts a host with an editable guide list in place before any window opens, and keeps each opened
// panel and window under the same index. Tests fill `content->list` first, call open(), then drive
// the window and call settle() before looking at what was drawn.
class Learn : public testing::ShellApp {
 protected:
  Learn() {
    auto host = std::make_shared<home::testing::HomeHost>();
    // `content` is declared at the end of the class but has its initialiser there, so it already
    // exists when the constructor's body runs.
    host->content = content;
    shell::set_host(app(), host);
  }

  // A window of `size` holding one panel (page-wide with the width written as a host does).
  Window open(bool full_page, gui::Size<> size = {360, 900}) {
    // A panel can only be made once its window exists, which is inside the callback. The shared
    // slot keeps that one panel across calls; a new one each time would lose the open guide, the
    // search and the read marks.
    auto slot = std::make_shared<std::optional<gui::Entity<LearnPanel>>>();
    Window w = kit.open(size, [slot, full_page](gui::Window& win, gui::App& a) {
      if (!*slot) {
        *slot = a.new_entity<LearnPanel>([&](gui::Context<LearnPanel>& c) {
          LearnPanel p(win, c);
          p.full_page = full_page;
          return p;
        });
      }
      return gui::div().size_full().child(**slot);
    });
    // The slot is empty until the callback has run, so the panel is taken from it only after this.
    kit.settle();
    panels.push_back(**slot);
    // Stored before set_width is called below, which looks up both the panel and the window by
    // index.
    windows.push_back(std::make_unique<Window>(w));
    if (full_page) set_width(size.width);
    return w;
  }
  gui::Entity<LearnPanel> panel(std::size_t i = 0) { return panels.at(i); }
  // The window at `width` and the panel told so, as its host does.
  void set_width(float width, std::size_t i = 0) {
    // Only the width changes; the height stays as the test opened it.
    if (i < windows.size())
      windows[i]->resize({width, windows[i]->window().viewport_size().height});
    // Resizing the window alone is not enough: the layout follows the panel's own `width`, which
    // the host has to write, and the notify brings the redraw.
    panel(i).update(app(), [&](LearnPanel& p, gui::Context<LearnPanel>& c) {
      p.width = width;
      c.notify();
    });
    kit.settle();
  }
  void type(Window& w, std::string_view text) {
    // Always the first panel's search field. Typing goes in at the cursor, so a test that wants a
    // new query presses ctrl-a first to have the old text replaced.
    panel().read(app()).search.read(app()).focus_handle().focus(w.window());
    w.type_text(text);
    kit.settle();
  }
  // Tabs until `id` holds the focus.
  bool tab_to(Window& w, std::string_view id) {
    // The focus is checked before the first tab, so an element that already has it needs no key.
    // The limit ends the search when the id is absent or cannot take the focus.
    for (int i = 0; i < 40; ++i) {
      if (auto e = w.find(id); e && e->focused) return true;
      if (!w.keystrokes("tab")) return false;
      kit.settle();
    }
    return false;
  }
  std::vector<gui::ImagePrimitive> images(const Window& w) {
    return ui_test::drawn<gui::ImagePrimitive>(w);
  }
  std::optional<gui::TextPrimitive> text_containing(const Window& w, std::string_view part) {
    // With several matches the first one drawn is returned.
    for (const auto& t : ui_test::drawn<gui::TextPrimitive>(w)) {
      if (t.text.find(part) != std::string::npos) return t;
    }
    return std::nullopt;
  }
  std::vector<std::string> shown_order(const Window& w) {
    std::vector<std::pair<float, std::string>> found;
    // Reads the order from the screen: every guide whose card is found is sorted by its top edge.
    // Guides without a card are left out, so a search gives its hits only.
    for (const Guide& g : content->list) {
      if (auto e = w.find(g.id)) found.emplace_back(e->bounds.origin.y, g.id);
    }
    // Stable, so cards in one row, which have equal tops, stay in the order of the list.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& [y, id] : found) out.push_back(id);
    return out;
  }

  std::shared_ptr<GuideContent> content = std::make_shared<GuideContent>();
  std::vector<gui::Entity<LearnPanel>> panels;
  std::vector<std::unique_ptr<Window>> windows;
};

TEST_F(Learn, ColumnsAndCardWidthsFollowThePanelsWidth) {
  struct Columns {
    float width;
    std::uint16_t columns;
    bool narrow;
  };
  // The two answers change at different widths: 624 already has room for two columns but still
  // uses the narrow cards, while 700 has two columns of wide ones.
  for (const Columns& c : {Columns{300, 1, true}, Columns{624, 2, true}, Columns{700, 2, false}}) {
    const ListColumns got = list_columns(true, c.width);
    EXPECT_EQ(got.columns, c.columns) << c.width;
    EXPECT_EQ(got.narrow, c.narrow) << c.width;
  }
  // Outside the full page the width plays no part: even 2000 gives one narrow column.
  EXPECT_EQ(list_columns(false, 2000).columns, 1);
  EXPECT_TRUE(list_columns(false, 2000).narrow);
  struct Start {
    std::size_t count;
    float width;
    std::uint16_t columns;
  };
  // The count limits the columns as well as the width. Three guides at 700 get three columns, nine
  // at 2000 stop at four, and a lone guide at 1000 still gets two, so its tile does not take the
  // full row.
  for (const Start& s : {Start{1, 1000, 2}, Start{3, 700, 3}, Start{4, 900, 4}, Start{4, 400, 1},
                         Start{1, 400, 1}, Start{9, 2000, 4}}) {
    EXPECT_EQ(start_columns(true, s.width, s.count), s.columns) << s.count << " at " << s.width;
  }
  EXPECT_EQ(start_columns(false, 2000, 4), 1);

  for (int i = 0; i < 4; ++i) content->list.push_back(guide(fmt::format("s{}", i)));
  content->list.push_back(guide("crop", "Frame"));
  content->list.push_back(guide("level", "Frame"));
  for (Guide& g : content->list) g.picture = picture_bytes();
  Window w = open(true, {900, 1400});
  // Four "Start here" tiles in a row with their step numbers; two section cards side by side.
  auto first = w.find("s0");
  ASSERT_TRUE(first);
  // Three gaps of 16 between four tiles: (900 - 48) / 4 = 213.
  EXPECT_EQ(first->bounds.size.width, (900.f - 3 * 16) / 4);
  EXPECT_EQ(w.find("s3")->bounds.origin.y, first->bounds.origin.y);
  // The step number and the title are read as one run of text, hence "1Guide s0" with no space.
  EXPECT_TRUE(first->text.starts_with("1Guide s0")) << first->text;
  EXPECT_EQ(w.find("crop")->bounds.size.width, (900.f - 12) / 2);

  // Images carry no id of their own, so a card's picture is the one whose centre lies within the
  // card's bounds.
  const auto picture_of = [&](std::string_view id) -> std::optional<gui::Size<gui::Pixels>> {
    const auto card = w.find(id);
    for (const auto& img : images(w)) {
      if (card && card->bounds.contains(img.bounds.center())) return img.bounds.size;
    }
    return std::nullopt;
  };
  EXPECT_EQ(picture_of("crop"), (gui::Size<gui::Pixels>{112, 70}));
  set_width(624);
  // Two columns with a gap of 12: (624 - 12) / 2 = 306. The count is the same as at 900, but the
  // picture shrinks from 112 x 70 to 72 x 45, which keeps its 16 to 10 shape.
  EXPECT_EQ(w.find("crop")->bounds.size.width, 306.f);
  EXPECT_EQ(picture_of("crop"), (gui::Size<gui::Pixels>{72, 45}));
  // At 400 the "Start here" guides are narrow list cards without numbers.
  set_width(400);
  EXPECT_EQ(w.find("s0")->bounds.size.width, 400.f);
  EXPECT_TRUE(w.find("s0")->text.starts_with("Guide s0"));
  EXPECT_EQ(picture_of("s0"), (gui::Size<gui::Pixels>{72, 45}));
}

TEST_F(Learn, TheSidePanelListsOneColumnWithItsSearchAndTheReadCount) {
  for (int i = 0; i < 4; ++i) content->list.push_back(guide(fmt::format("s{}", i)));
  content->list.push_back(guide("x", "Frame"));
  content->list.push_back(guide("y", "frame"));
  Window w = open(false);
  ASSERT_TRUE(w.find("learn-list"));
  EXPECT_TRUE(text_containing(w, "Search the guides"));
  // Six guides are listed but the count is out of four: only those without a section are counted.
  EXPECT_TRUE(ui_test::drawn_text(w, "0 of 4 read"));
  const float width = w.find("s0")->bounds.size.width;
  EXPECT_EQ(w.find("s1")->bounds.size.width, width);
  EXPECT_GT(w.find("s1")->bounds.origin.y, w.find("s0")->bounds.origin.y);
  EXPECT_TRUE(w.find("s0")->text.starts_with("Guide s0"));
  // Sections that differ in case are two groups.
  EXPECT_TRUE(ui_test::drawn_text(w, "Frame"));
  EXPECT_TRUE(ui_test::drawn_text(w, "frame"));

  // Opening a guide is enough to mark it read. The way back is needed each time because the
  // article takes the place of the cards.
  ASSERT_TRUE(w.click("s1"));
  kit.settle();
  ASSERT_TRUE(w.click("learn-back"));
  kit.settle();
  ASSERT_TRUE(w.click("s3"));
  kit.settle();
  ASSERT_TRUE(w.click("learn-back"));
  kit.settle();
  EXPECT_TRUE(ui_test::drawn_text(w, "2 of 4 read"));
  ui::texts::set_current_language(4);
  // The language is changed outside the panel, so nothing would redraw it without this. The same
  // count then appears in the other language's wording.
  w.window().refresh();
  kit.settle();
  EXPECT_TRUE(ui_test::drawn_text(w, "2/4 elolvasva"));
}

TEST_F(Learn, SearchShowsTheHitsBestFirstWithoutGroups) {
  content->list = {
      guide("import", std::nullopt, "Bring in your photos"),
      guide("export", std::nullopt, "Export and share"),
      guide("lively", "Colour", "Élő színek"),
      guide("rate", "Sort", "Rate and flag"),
      guide("sharp", "Sort", "Sharpen details"),
  };
  content->list[0].words = "camera card";
  // Puts the searched word in this guide's summary, while "export" has it in its title. Both are
  // hits, and the title has to win.
  content->list[3].summary = "Stars for exports.";
  Window w = open(false);
  type(w, "EXPORT");
  EXPECT_EQ(shown_order(w), (std::vector<std::string>{"export", "rate"}));
  // The read count, the "Start here" header and the section headers all give way while a search is
  // on.
  EXPECT_FALSE(text_containing(w, " of "));
  EXPECT_FALSE(ui_test::drawn_text(w, "Start here"));
  EXPECT_FALSE(ui_test::drawn_text(w, "Sort"));
  const auto key = [](std::string_view b) { return std::string(b); };
  auto hits = learn_search_hits("EXPORT", guide_sections(content->list), key, "Z");
  ASSERT_FALSE(hits.empty());
  // A match in the title is worth 5 here, against 1 for a match found only among the search words,
  // as with "camera" below.
  EXPECT_EQ(hits[0].score, 5u);

  // Accents fold; a word only among the search words scores 1; equal scores keep the order.
  EXPECT_EQ(learn_search_hits("elo", content->list, key, "Z").size(), 1u);
  EXPECT_EQ(learn_search_hits("Élő", content->list, key, "Z").at(0).guide->id, "lively");
  EXPECT_EQ(learn_search_hits("camera", content->list, key, "Z").at(0).score, 1u);
  ASSERT_TRUE(w.keystrokes("ctrl-a"));
  type(w, "sh");
  // "Sharpen" opens its title and so beats "share", which comes later in the title of "export"
  // although that guide is listed earlier. "import" and "lively" match only through "shows" in
  // their summary and keep their list order. "rate" has no word with "sh" and is missing.
  EXPECT_EQ(shown_order(w), (std::vector<std::string>{"sharp", "export", "import", "lively"}));

  ASSERT_TRUE(w.keystrokes("ctrl-a"));
  type(w, "zebra");
  EXPECT_TRUE(w.find("learn-empty"));
  // Finding nothing replaces the cards with a message, but the list itself stays in place.
  EXPECT_TRUE(w.find("learn-list"));
  EXPECT_TRUE(shown_order(w).empty());

  ASSERT_TRUE(w.keystrokes("ctrl-a"));
  // A query of blanks counts as no search: all five guides return with their headers.
  type(w, "   ");
  EXPECT_FALSE(w.find("learn-empty"));
  EXPECT_TRUE(ui_test::drawn_text(w, "Start here"));
  EXPECT_EQ(shown_order(w).size(), 5u);
}

TEST_F(Learn, WithoutAStartGroupTheFirstHeaderHasNoTopMargin) {
  content->list = {guide("a", "Sort"), guide("b", "Light")};
  Window w = open(true, {700, 600});
  EXPECT_FALSE(ui_test::drawn_text(w, "Start here"));
  const auto header = ui_test::drawn_text(w, "Sort");
  const auto second = ui_test::drawn_text(w, "Light");
  ASSERT_TRUE(header && second);
  const float top = w.find("learn-panel")->bounds.origin.y;
  // The first header sits within 4 of the panel's top, while the second keeps more than 20 of
  // space below the card before it.
  EXPECT_LT(header->origin.y - top, 4.f);
  EXPECT_GT(second->origin.y, w.find("a")->bounds.origin.y + w.find("a")->bounds.size.height + 20);
}

// The looks under the pointer, while pressed and with the keyboard focus, of a list card, the
// article's back button, its next card and its section rows.
TEST_F(Learn, CardsRowsAndTheBackButtonShowTheirHoverPressAndFocusLooks) {
  content->list = {guide("a", "Sort"), guide("b", "Sort"), guide("c", "Sort")};
  Window w = open(true, {900, 900});
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(app());
  // The focus look is two stacked shadows: the background colour out to 2 and the ring colour out
  // to 4, which leaves a gap between the card and its ring.
  const std::vector<gui::BoxShadow> ring{{p.background, {0, 0}, 0, 2},
                                         {p.focus_ring, {0, 0}, 0, 4}};
  // A point over none of the elements under test. The pointer goes here between checks so that a
  // hover look does not mix with the focus look.
  const gui::Point<> away{2, 2};

  EXPECT_EQ(w.find("a")->shadows, card_rest_shadows(p.dark));
  w.mouse_move(w.find("a")->bounds.center());
  kit.settle();
  EXPECT_EQ(w.find("a")->shadows, card_hover_shadows(p.dark));
  EXPECT_EQ(w.find("b")->shadows, card_rest_shadows(p.dark));
  w.mouse_move(away);
  kit.settle();
  EXPECT_EQ(w.find("a")->shadows, card_rest_shadows(p.dark));
  ASSERT_TRUE(tab_to(w, "a"));
  // The ring takes the place of the resting shadows and is not added to them, so the lists are
  // compared whole.
  EXPECT_EQ(w.find("a")->shadows, ring);
  EXPECT_EQ(w.find("b")->shadows, card_rest_shadows(p.dark));

  // The middle guide is opened so that there is one after it for "learn-next", and so that
  // "aside-a" is the row of a guide that is not open.
  ASSERT_TRUE(w.click("b"));
  kit.settle();
  ASSERT_TRUE(w.find("learn-article"));
  // Rows and cards tinted only while the pointer is over them (the open guide's row is lifted).
  for (const char* id : {"learn-back", "learn-next", "aside-a"}) {
    EXPECT_EQ(ui_test::hex(w.find(id)->background), "none") << id;
    w.mouse_move(w.find(id)->bounds.center());
    kit.settle();
    EXPECT_EQ(ui_test::hex(w.find(id)->background), ui_test::hex(p.hover_overlay)) << id;
    w.mouse_move(away);
    kit.settle();
  }
  const gui::Point<> back = w.find("learn-back")->bounds.center();
  w.mouse_move(back);
  w.mouse_down(back);
  kit.settle();
  // The pressed look shows only between the press and the release, so it is checked before the
  // mouse goes up.
  EXPECT_EQ(ui_test::hex(w.find("learn-back")->background), ui_test::hex(p.pressed_overlay));
  // Released over the same button, this completes a click, and the article closes.
  w.mouse_up(back);
  kit.settle();
  ASSERT_FALSE(w.find("learn-article"));

  // The last guide has no next card, so the focus on the back button is compared with the previous
  // card.
  ASSERT_TRUE(w.click("c"));
  kit.settle();
  w.mouse_move(away);
  ASSERT_TRUE(tab_to(w, "learn-back"));
  EXPECT_EQ(w.find("learn-back")->shadows, ring);
  EXPECT_TRUE(w.find("learn-previous")->shadows.empty());
}

TEST_F(Learn, CardFactsReadMarksAndKeys) {
  content->list = {
      guide("long", std::nullopt, "", {Paragraph{words(150)}, Steps{{"a b", "c", "d", "e"}}}),
      guide("steps", std::nullopt, "", {Steps{{"1", "2", "3", "4"}}, Steps{{"5", "6", "7"}}}),
      guide("none", "Sort"),
  };
  // Without summaries the facts come from the bodies alone. The two step blocks of "steps" add up
  // to 4 + 3 = 7, and "none" has no words left at all.
  content->list[1].summary.clear();
  content->list[2].summary.clear();
  // 150 words, 5 in the steps and 6 in the summary.
  content->list[0].summary = "What it shows, three more words.";
  Window w = open(true, {900, 900});
  EXPECT_NE(w.find("long")->text.find("2 min read"), std::string::npos) << w.find("long")->text;
  EXPECT_NE(w.find("steps")->text.find("7 steps"), std::string::npos);
  // The reading time does not fall below one minute, even for a guide without any words.
  EXPECT_NE(w.find("none")->text.find("1 min read"), std::string::npos);
  EXPECT_EQ(w.find("none")->text.find("step"), std::string::npos);
  EXPECT_EQ(w.find("none")->a11y.role, gui::Role::Button);
  EXPECT_EQ(w.find("none")->a11y.label, "Guide none");

  // Ctrl or Shift with Enter or Space do nothing; Enter opens.
  ASSERT_TRUE(tab_to(w, "none"));
  for (const char* keys : {"ctrl-enter", "shift-space", "ctrl-space"}) {
    ASSERT_TRUE(w.keystrokes(keys));
    kit.settle();
    EXPECT_FALSE(w.find("learn-article")) << keys;
  }
  // The focus stays on the card through a redraw.
  panel().update(app(), [](LearnPanel&, gui::Context<LearnPanel>& c) { c.notify(); });
  kit.settle();
  // The cards are built anew in each frame, so the focus has to find its card again by identity.
  // If it were lost, the enter below would open nothing.
  EXPECT_TRUE(w.find("none")->focused);
  ASSERT_TRUE(w.keystrokes("enter"));
  kit.settle();
  EXPECT_TRUE(w.find("learn-article"));
  ASSERT_TRUE(tab_to(w, "learn-back"));
  // The back button follows the same rule as the cards: a modified key is ignored and the plain
  // one acts.
  ASSERT_TRUE(w.keystrokes("ctrl-enter"));
  kit.settle();
  EXPECT_TRUE(w.find("learn-article"));
  ASSERT_TRUE(w.keystrokes("space"));
  kit.settle();
  EXPECT_FALSE(w.find("learn-article"));

  // A read list card ends with "Read"; a read step card shows its check instead of the number.
  ASSERT_TRUE(tab_to(w, "steps"));
  ASSERT_TRUE(w.keystrokes("space"));
  kit.settle();
  ASSERT_TRUE(w.click("learn-back"));
  kit.settle();
  // "none" was opened with enter above and "steps" with space just now, so both are read; "long"
  // was never opened.
  const std::string list_card = w.find("none")->text;
  EXPECT_TRUE(list_card.ends_with("Read")) << list_card;
  // The start tile shows its mark as a drawn check, so its text holds neither the word nor the
  // number and begins with the title. The unread tile keeps its 1.
  EXPECT_EQ(w.find("steps")->text.find("Read"), std::string::npos);
  EXPECT_TRUE(w.find("steps")->text.starts_with("Guide steps")) << w.find("steps")->text;
  EXPECT_TRUE(w.find("long")->text.starts_with("1Guide long"));
}

TEST_F(Learn, TheArticleInItsThreeLayouts) {
  for (int i = 0; i < 3; ++i) content->list.push_back(guide(fmt::format("s{}", i)));
  content->list.push_back(guide("crop", "Frame", "Crop", {Paragraph{"Crop it."}}));
  content->list.push_back(guide("level", "Frame", "Level"));
  content->list[3].picture = picture_bytes();
  Window w = open(true, {1000, 1400});
  ASSERT_TRUE(w.click("s0"));
  kit.settle();
  EXPECT_TRUE(ui_test::drawn_text(w, "Guide 1 of 5"));
  // The first guide has nothing before it and the last, further down, nothing after it, so that
  // card is left out altogether.
  EXPECT_FALSE(w.find("learn-previous"));
  ASSERT_TRUE(w.find("learn-next"));
  ASSERT_TRUE(w.click("learn-next"));
  kit.settle();
  EXPECT_TRUE(ui_test::drawn_text(w, "Guide 2 of 5"));

  // The page-wide article beside its section's list; the neighbours stand side by side.
  ASSERT_TRUE(w.click("aside-s2"));
  kit.settle();
  // "s2" is the last guide without a section, so the next one is "crop" in "Frame". The neighbours
  // and the "4 of 5" run through the whole list, not through one section.
  ASSERT_TRUE(w.click("learn-next"));
  kit.settle();
  EXPECT_TRUE(ui_test::drawn_text(w, "Guide 4 of 5"));
  EXPECT_TRUE(ui_test::drawn_text(w, "Frame"));  // the eyebrow and the section list's label
  EXPECT_EQ(w.find("aside-crop")->bounds.size.width, 264.f);
  EXPECT_EQ(w.find("learn-previous")->bounds.origin.y, w.find("learn-next")->bounds.origin.y);
  // Of the five guides only "crop" has a picture, so one image shows that neither the neighbours
  // nor the section list draw any others.
  EXPECT_EQ(images(w).size(), 1u);
  set_width(759);
  // One below the limit the section list takes the full width; from 760 on it is a column of 264
  // beside the article.
  EXPECT_EQ(w.find("aside-crop")->bounds.size.width, 759.f);
  set_width(760);
  EXPECT_EQ(w.find("aside-crop")->bounds.size.width, 264.f);
  set_width(419);
  // The neighbour cards have a limit of their own: stacked at 419, side by side from 420.
  EXPECT_GT(w.find("learn-next")->bounds.origin.y, w.find("learn-previous")->bounds.origin.y);
  set_width(420);
  EXPECT_EQ(w.find("learn-next")->bounds.origin.y, w.find("learn-previous")->bounds.origin.y);
  ASSERT_TRUE(w.click("learn-next"));
  kit.settle();
  EXPECT_TRUE(ui_test::drawn_text(w, "Guide 5 of 5"));
  EXPECT_FALSE(w.find("learn-next"));
  EXPECT_TRUE(w.find("learn-previous"));

  // A guide that is no longer offered: the list.
  content->list.pop_back();
  // The guide just removed is the open one. Its id no longer matches an entry, so the panel falls
  // back to its list.
  w.window().refresh();
  kit.settle();
  EXPECT_FALSE(w.find("learn-article"));
  EXPECT_TRUE(w.find("crop"));
}

TEST_F(Learn, ArticleTextsShowTheirMarkupAndShowMeOnlyPractises) {
  Practice practice;
  content->list = {guide("undo", std::nullopt, "Undo",
                         {Paragraph{"Press {key:ctrl-z} in [Import], a [ stays; {app}."},
                          Heading{"Then [this]"}, Tip{"Mind [it]."}})};
  // The guide gets a copy, which counts its runs in the same place as `practice`.
  content->list[0].practice = std::make_shared<Practice>(practice);
  Window w = open(false, {600, 900});
  ASSERT_TRUE(w.click("undo"));
  kit.settle();
  const auto line = text_containing(w, "Ctrl+Z");
  ASSERT_TRUE(line);
  // A key is drawn between two narrow no-break spaces, so it has room and does not break from its
  // padding. Each takes three bytes in UTF-8, which makes the key 3 + 6 + 3 = 12 bytes long.
  const std::string key =
      "\u202F"
      "Ctrl+Z"
      "\u202F";
  // Brackets vanish only as a pair: the lone one stays as written. {app} becomes the application's
  // name and gets no highlight, so only two are expected.
  EXPECT_EQ(line->text, "Press " + key + " in Import, a [ stays; Zorv Vantorra.");
  ASSERT_EQ(line->highlights.size(), 2u);
  const auto& p = ui::theme::accent_palette(app());
  // Highlights are ranges of bytes, not of characters. "Press " is 6 long, so the key covers 6 to
  // 18, and after " in " the label covers 22 to 28.
  EXPECT_EQ(line->highlights[0], (gui::TextHighlight{6, 6 + key.size(), 500.f, p.pressed_overlay}));
  const std::size_t label = line->text.find("Import");
  EXPECT_EQ(line->highlights[1], (gui::TextHighlight{label, label + 6, 600.f, std::nullopt}));
  const auto heading = ui_test::drawn_text(w, "Then this");
  ASSERT_TRUE(heading);
  // A heading drops the brackets as a paragraph does but does not set the label apart; a tip does.
  EXPECT_TRUE(heading->highlights.empty());
  EXPECT_TRUE(ui_test::drawn_text(w, "Good to know"));
  EXPECT_EQ(text_containing(w, "Mind it.")->highlights.size(), 1u);

  // Taken after the click that opened the guide, since that is what writes the file. From here on
  // it must not change.
  const auto stamp = fs::last_write_time(data() / "learned.json");
  ASSERT_TRUE(w.click("learn-show-me"));
  kit.settle();
  EXPECT_EQ(*practice.runs, 1);
  EXPECT_TRUE(w.find("learn-article"));
  // Practising leaves the article open and the read marks as they were.
  EXPECT_EQ(fs::last_write_time(data() / "learned.json"), stamp);
  EXPECT_FALSE(text_containing(w, "practise on"));  // the hint is the page layouts'
}

TEST_F(Learn, ReadMarksAreWrittenOnceAndBothPanelsKeepTheirs) {
  content->list = {guide("a"), guide("b"), guide("c", "Sort")};
  // Both panels are opened before anything is read, so each starts without marks. They share one
  // file but not what they hold in memory.
  Window left = open(false);
  Window right = open(false);
  ASSERT_TRUE(left.click("a"));
  kit.settle();
  EXPECT_EQ(testing::read_file(data() / "learned.json"), "[\n  \"a\"\n]");
  const auto stamp = fs::last_write_time(data() / "learned.json");
  ASSERT_TRUE(right.click("b"));
  kit.settle();
  // The right panel never saw "a" being read, yet its write keeps that entry. Writing back only
  // its own marks would have lost it.
  EXPECT_EQ(testing::read_file(data() / "learned.json"), "[\n  \"a\",\n  \"b\"\n]");
  // What a panel shows stays its own: the right one loaded its marks before "a" was written.
  ASSERT_TRUE(right.click("learn-back"));
  kit.settle();
  // One of two, because "c" has a section and is not counted.
  EXPECT_TRUE(ui_test::drawn_text(right, "1 of 2 read"));
  EXPECT_EQ(right.find("a")->text.find("Read"), std::string::npos);

  // Opening a read guide again writes nothing but still starts at the top.
  ASSERT_TRUE(left.click("learn-next"));
  kit.settle();
  // `stamp` dates from before "b" was written, so the time is taken anew for the comparison that
  // follows.
  const auto after_b = fs::last_write_time(data() / "learned.json");
  EXPECT_NE(after_b, stamp);
  ASSERT_TRUE(left.click("learn-previous"));
  kit.settle();
  // "a" was read already, so returning to it leaves the file untouched.
  EXPECT_EQ(fs::last_write_time(data() / "learned.json"), after_b);
  EXPECT_EQ(panel(0).read(app()).scroll.offset(), (gui::Point<>{0, 0}));
}

TEST_F(Learn, AFolderInTheWayOfTheMarksIsOneWarningAndTheGuideStaysRead) {
  struct Records final : base::Logger {
    std::vector<std::string> lines;
    bool enabled(base::LogLevel, std::string_view) const override { return true; }
    // The record is turned into a string of its own at once, so nothing here depends on the record
    // after the call.
    void log(const base::LogRecord& r) override {
      lines.push_back(std::string(r.target) + " " + std::string(r.message));
    }
    void flush() override {}
  } records;
  content->list = {guide("a"), guide("b")};
  // A folder of the same name makes it impossible to write the file.
  fs::create_directories(data() / "learned.json");
  Window w = open(false);
  base::set_max_log_level(base::LogLevelFilter::Warn);
  // Installed only once the window is open, so just what happens on opening the guide is recorded.
  base::set_logger(&records);
  ASSERT_TRUE(w.click("a"));
  kit.settle();
  // `records` is local to this test, so the logger must be taken out before it goes. It also keeps
  // the later steps out of the count.
  base::set_logger(nullptr);
  ASSERT_EQ(records.lines.size(), 1u);
  EXPECT_TRUE(records.lines[0].starts_with("shell::learn learned guides: ")) << records.lines[0];
  ASSERT_TRUE(w.click("learn-back"));
  kit.settle();
  // The mark is held in memory as well, so a failed write does not take it from the reader.
  EXPECT_TRUE(w.find("a")->text.ends_with("Read"));
  EXPECT_TRUE(ui_test::drawn_text(w, "1 of 2 read"));
}

TEST_F(Learn, PicturesDecodeOnceInTheBackgroundAndAFailureIsKept) {
  // Too short to be a whole PNG, so decoding fails. Static because the guide keeps only a span of
  // it.
  static const std::vector<std::uint8_t> broken{0x89, 'P', 'N', 'G', 1, 2, 3};
  content->list = {guide("good"), guide("bad")};
  Window w = open(false, {360, 600});
  // Set after the window has opened and settled. Earlier, open() itself would have let the decode
  // finish, and the waiting state could not be seen.
  content->list[0].picture = picture_bytes();
  content->list[1].picture = std::span<const std::uint8_t>(broken);
  const auto slot = std::make_optional(panel());
  // A frame drawn before the decode comes back: the book icon, no picture.
  w.window().refresh();
  // Drawn without settling: the frame starts the decode, but its result cannot have come back yet.
  w.window().draw(app());
  EXPECT_TRUE(images(w).empty());
  EXPECT_TRUE(slot->read(app()).pictures.at("good").decoding);
  kit.settle();
  ASSERT_EQ(images(w).size(), 1u);
  const gui::ImageId first = images(w)[0].image->id;
  // A failure leaves an entry that is neither decoding nor holds an image. That entry is what
  // keeps later frames from trying again.
  const GuidePicture& bad = slot->read(app()).pictures.at("bad");
  EXPECT_FALSE(bad.decoding);
  EXPECT_FALSE(bad.image);
  slot->update(app(), [](LearnPanel&, gui::Context<LearnPanel>& c) { c.notify(); });
  kit.settle();
  ASSERT_EQ(images(w).size(), 1u);
  // The same image id after another frame shows that the decoded picture was reused.
  EXPECT_EQ(images(w)[0].image->id, first);
  EXPECT_FALSE(slot->read(app()).pictures.at("bad").decoding);
}

TEST_F(Learn, TheStartScreensLearnPageHandsThePanelItsWidthAndDropsItsHeaderForAnArticle) {
  for (int i = 0; i < 4; ++i) content->list.push_back(guide(fmt::format("s{}", i)));
  content->list.push_back(guide("crop", "Frame"));
  content->list.push_back(guide("level", "Frame"));
  // Kept outside the callback so that the test can read and change the very panel that the screen
  // was given.
  std::optional<gui::Entity<LearnPanel>> learn;
  auto w = kit.cx.open_window<home::view::StartScreen>({1280, 860}, [&](gui::Window& win,
                                                                        gui::App& a) {
    auto search = gui::widgets::InputState::create(win, a);
    auto tour = a.new_entity<ui::components::tour::Tour>(
        [](gui::Context<ui::components::tour::Tour>& c) { return ui::components::tour::Tour(c); });
    learn = a.new_entity<LearnPanel>([&](gui::Context<LearnPanel>& c) {
      LearnPanel p(win, c);
      p.full_page = true;
      return p;
    });
    return a.new_entity<home::view::StartScreen>([&](gui::Context<home::view::StartScreen>& c) {
      home::view::StartScreen s(search, tour, *learn,
                                home::view::SearchPlaceholder::TasksTemplatesFiles, win, c);
      // Set before the first frame, so the screen opens straight on the learn page and writes the
      // panel's width there.
      s.page = home::view::Page::Learn;
      return s;
    });
  });
  kit.settle();
  // The page column is 1280 - 248 less 40 on each side: 952, so two wide section cards.
  EXPECT_EQ(learn->read(app()).width, 952.f);
  const float list = w.find("learn-panel")->bounds.size.width;
  // The drawn list may differ from the width handed over by a few pixels, so the card check below
  // uses the measured width.
  EXPECT_NEAR(list, 952.f, 4.f);
  EXPECT_EQ(w.find("crop")->bounds.size.width, (list - 12) / 2);
  EXPECT_TRUE(shows(w, "Learn Zorv Vantorra"));
  ASSERT_TRUE(w.click("crop"));
  kit.settle();
  EXPECT_TRUE(w.find("learn-article"));
  // The screen owns this header, so it has to know whether the panel shows an article.
  EXPECT_FALSE(shows(w, "Learn Zorv Vantorra"));
  EXPECT_EQ(w.find("aside-crop")->bounds.size.width, 264.f);
  ASSERT_TRUE(w.click("learn-back"));
  kit.settle();
  EXPECT_TRUE(shows(w, "Learn Zorv Vantorra"));
  // An open guide the application no longer offers: the list under its header.
  learn->update(app(), [](LearnPanel& p, gui::Context<LearnPanel>& c) {
    // An id that matches no guide. If the screen looked only at whether an id is set, it would
    // drop its header over a plain list.
    p.open_guide_id = "gone";
    c.notify();
  });
  kit.settle();
  EXPECT_TRUE(shows(w, "Learn Zorv Vantorra"));
  EXPECT_TRUE(w.find("crop"));
  // A frame of the page asks the application for its guides once: the panel draws from the
  // screen's. A guide added since shows in the next frame.
  content->list.push_back(guide("added"));
  // Opening the window and the steps above have asked many times already, so the count starts
  // again for the single frame drawn next.
  content->reads = 0;
  w.draw();
  EXPECT_EQ(content->reads, 1);
  EXPECT_TRUE(w.find("added"));
}

}  // namespace
}  // namespace shell::learn
