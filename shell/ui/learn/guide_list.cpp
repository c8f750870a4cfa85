/*
 * Lays out the list of guides in one of three states: an empty notice, a flat grid of search
 * results, or the numbered opening guides followed by one grid per section. Column counts are
 * worked out from the panel's width on each render, and the cards themselves come from the shared
 * card builders. In the side panel the list also draws the search field and scrolls by itself; on
 * the full page it leaves scrolling to the page around it.
 */
#include "shell/ui/learn/guide_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "gui/div.h"
#include "gui/window.h"
#include "shell/ui/learn/guide_cards.h"
#include "shell/ui/learn/learn_panel.h"
#include "shell/ui/search_field.h"
#include "ui/components/empty.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace shell::learn {

namespace {

using gui::px;

// The card gets its own copy of the guide, while the picture and the read state are asked of the
// panel at each render.
GuideCard card_of(LearnPanel& panel, const Guide& guide, std::optional<std::uint32_t> number,
                  gui::Context<LearnPanel>& cx) {
  return GuideCard{.number = number,
                   .guide = guide,
                   .picture = guide_picture(panel, guide, cx),
                   .read = is_read(panel, guide.id)};
}

// The gaps passed here, 12 for lists and 16 for the opening grid, are also built into list_columns
// and start_columns; change them together.
gui::Div grid(std::uint16_t columns, float gap) {
  return gui::div().grid_cols(columns).gap(px(gap));
}

}  // namespace

ListColumns list_columns(bool full_page, float width) {
  if (!full_page) return {};
  // Columns of at least 300 with gaps of 12 need 312 * n - 12, hence the added 12: a width of 612
  // gives 624 / 312 = 2, and 611 gives 1.
  const float fit = std::floor((width + 12.0f) / 312.0f);
  // Clamped before the cast, so a width of zero still gives one column and the division below is
  // sound.
  const auto columns = static_cast<std::uint16_t>(std::clamp(fit, 1.0f, 2.0f));
  // The width left for one card decides the small picture: 612 gives two cards of 300, which are
  // narrow, while 700 gives two of 344, which are not.
  const float card = (width - static_cast<float>(columns - 1) * 12.0f) / columns;
  return {columns, card < 340.0f};
}

std::uint16_t start_columns(bool full_page, float width, std::size_t count) {
  if (!full_page) return 1;
  // A single guide is laid out as if there were two, so its tile fills half the row and not all of
  // it. Beyond four guides the grid wraps.
  const std::size_t k = count == 1 ? 2 : std::min<std::size_t>(count, 4);
  // The same sum with tiles of at least 200 and gaps of 16: a width of 640 gives 656 / 216, so 3
  // columns.
  const float fit = std::floor((width + 16.0f) / 216.0f);
  // The lower bound of 1 covers a width too small for even one tile.
  const float columns = std::max(std::min(static_cast<float>(k), fit), 1.0f);
  return static_cast<std::uint16_t>(columns);
}

gui::AnyElement learn_section_header(std::string title, std::optional<gui::AnyElement> trailing,
                                     bool first, const ui::theme::AccentPalette& p) {
  auto row =
      gui::div()
          .mt(px(first ? 0 : 28))
          .mb(px(12))
          .flex()
          .flex_row()
          .items_center()
          .justify_between()
          .gap(px(12))
          .child(typed_text(gui::div().min_w(px(0)), 15, 20, 600, p.text).child(std::move(title)));
  if (trailing) row = std::move(row).child(std::move(*trailing));
  return gui::AnyElement(std::move(row));
}

// `shown` decides whether the notice appears and supplies the search results. Without a search,
// the sections are built from the whole of `list`.
gui::AnyElement guide_list(LearnPanel& panel, const std::vector<const Guide*>& shown,
                           bool searching, const std::vector<Guide>& list, gui::Window& window,
                           gui::Context<LearnPanel>& cx) {
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  const ListColumns layout = list_columns(panel.full_page, panel.width);

  gui::Div root = gui::div();
  root = std::move(root).w_full().flex().flex_col();
  if (!panel.full_page) {
    const bool empty = panel.search.read(cx).value().empty();
    root = std::move(root).child(gui::div().mb(px(16)).child(shell::search_field(
        panel.search, std::string(t.guides_search_hint), empty, std::nullopt, window, cx)));
  }

  // Tested before `searching`, so the notice covers a search without matches as well as a list
  // with no guides.
  if (shown.empty()) {
    root = std::move(root).child(ui::components::empty::EmptyState{
        .id = "learn-empty",
        .icon = gui::widgets::IconName::BookOpen,
        .title = std::string(t.guides_none_title),
        .description = std::string(t.guides_none_body),
        .action = std::nullopt,
    }
                                     .into_element());
  } else if (searching) {
    auto results = grid(layout.columns, 12);
    for (const Guide* guide : shown) {
      results = std::move(results).child(
          guide_card(card_of(panel, *guide, std::nullopt, cx), layout.narrow, window, cx));
    }
    root = std::move(root).child(std::move(results));
  } else {
    // Pointers into `list`, used only during this call. Section names are kept in order of first
    // appearance, which sets the order of the headings.
    std::vector<const Guide*> start;
    std::vector<std::string> sections;
    for (const Guide& guide : list) {
      if (!guide.section) {
        start.push_back(&guide);
      } else if (std::find(sections.begin(), sections.end(), *guide.section) == sections.end()) {
        sections.push_back(*guide.section);
      }
    }
    if (!start.empty()) {
      std::size_t done = 0;
      for (const Guide* guide : start) done += is_read(panel, guide->id) ? 1 : 0;
      auto counter = typed_text(gui::div(), 12, 16, 400, p.text_muted)
                         .whitespace_nowrap()
                         .child(ui::texts::fill_placeholders(
                             t.read_count, {{"done", fmt::format("{}", done)},
                                            {"all", fmt::format("{}", start.size())}}));
      root = std::move(root).child(learn_section_header(
          std::string(t.start_here), gui::AnyElement(std::move(counter)), true, p));
      // With one column, as always in the side panel, the guides use the small list card, which
      // shows the read mark in its facts but no number.
      const std::uint16_t columns = start_columns(panel.full_page, panel.width, start.size());
      auto cells = grid(columns, 16);
      for (std::size_t i = 0; i < start.size(); ++i) {
        GuideCard card = card_of(panel, *start[i], static_cast<std::uint32_t>(i + 1), cx);
        cells = std::move(cells).child(columns > 1 ? guide_step_card(std::move(card), window, cx)
                                                   : guide_card(std::move(card), true, window, cx));
      }
      root = std::move(root).child(std::move(cells));
    }
    for (std::size_t s = 0; s < sections.size(); ++s) {
      // Only the topmost heading drops its upper margin: the first section gets that only when no
      // opening guides stand above it.
      root = std::move(root).child(
          learn_section_header(sections[s], std::nullopt, start.empty() && s == 0, p));
      auto cards = grid(layout.columns, 12);
      for (const Guide& guide : list) {
        // Guides without a section compare unequal to every name and are skipped. Scanning the
        // whole list gathers a section even if its guides are not adjacent.
        if (guide.section != sections[s]) continue;
        cards = std::move(cards).child(
            guide_card(card_of(panel, guide, std::nullopt, cx), layout.narrow, window, cx));
      }
      root = std::move(root).child(std::move(cards));
    }
  }

  // The start screen's page scrolls the page-wide list; its root keeps the panel's id.
  if (panel.full_page) return gui::AnyElement(std::move(root).id("learn-panel"));
  // The scroll handle belongs to the panel, so the position survives the rebuilding of these
  // elements.
  return gui::AnyElement(gui::div()
                             .id("learn-list")
                             .w_full()
                             .h_full()
                             .overflow_y_scroll()
                             .track_scroll(panel.scroll)
                             .child(std::move(root)));
}

}  // namespace shell::learn
