/*
 * Builds the learn panel's view of one guide: a bar with the way back and a counter, the header, a
 * picture, the practice button, the body blocks and the cards of the neighbouring guides.
 * render_learn_article first makes these parts, then places them in one of three layouts: the
 * panel's scrolling column, a full page in one column, or a full page with a side column. Each
 * layout ends in its own return, because the parts are moved into it and cannot be used again.
 * Texts from the guide pass through highlighted_text, which expands them and marks their spans.
 */
#include "shell/ui/learn/guide_article.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "gui/div.h"
#include "gui/text.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "shell/core/app.h"
#include "shell/ui/host.h"
#include "shell/ui/learn/guide_cards.h"
#include "shell/ui/learn/learn_panel.h"
#include "ui/component.h"
#include "ui/components/button.h"
#include "ui/components/kbd.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace shell::learn {

namespace {

using gui::px;
using ui::theme::AccentPalette;

// Does not shrink, so an icon keeps its size when the text beside it needs the room.
gui::AnyElement icon_in(const char* path, float size, gui::Hsla colour) {
  return gui::AnyElement(gui::widgets::icon_path(gui::SharedString(path))
                             .size(px(size))
                             .flex_shrink_0()
                             .text_color(colour));
}

// A dark theme gets one faint white shadow without offset; a light theme gets two faint black
// ones, the first offset downwards by 1.
std::vector<gui::BoxShadow> lifted_shadows(bool dark) {
  if (dark) return {{gui::white().opacity(0.06f), {0, 0}, 0, 1}};
  return {{gui::black().opacity(0.06f), {0, 1}, 2, 0}, {gui::black().opacity(0.05f), {0, 0}, 0, 1}};
}

// Text and highlights come from the same result and must stay together: the ranges count in the
// expanded text, not in the guide's source text.
gui::AnyElement shown_text(std::string_view text, const AccentPalette& p) {
  HighlightedText shown = highlighted_text(text, p.pressed_overlay);
  return gui::AnyElement(gui::styled_text(std::move(shown.text), std::move(shown.highlights)));
}

// Draws one block of a guide's body by the alternative the variant holds. Paragraph, Steps and Tip
// are tested in turn, and what remains is taken as a Heading.
gui::AnyElement body_block(const GuideBlock& block, const AccentPalette& p) {
  if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
    return gui::AnyElement(
        typed_text(gui::div(), 14, 22, 400, p.text).child(shown_text(paragraph->text, p)));
  }
  if (const auto* steps = std::get_if<Steps>(&block)) {
    gui::Div column = gui::div();
    column = std::move(column).flex().flex_col().gap(px(12));
    // The number is the position counted from 1, so three texts show 1, 2 and 3. It sits in a
    // circle of fixed size that does not shrink, while the text column may shrink below its
    // natural width and wrap.
    for (std::size_t i = 0; i < steps->texts.size(); ++i) {
      column = std::move(column).child(
          gui::div()
              .flex()
              .flex_row()
              .items_start()
              .gap(px(12))
              .child(typed_text(gui::div(), 12, 16, 600, p.text)
                         .w(px(22))
                         .h(px(22))
                         .mt(px(1))
                         .flex_shrink_0()
                         .flex()
                         .items_center()
                         .justify_center()
                         .rounded(px(9999))
                         .bg(p.pressed_overlay)
                         .child(fmt::format("{}", i + 1)))
              .child(typed_text(gui::div().flex_1().min_w(px(0)), 14, 22, 400, p.text)
                         .child(shown_text(steps->texts[i], p))));
    }
    return gui::AnyElement(std::move(column));
  }
  if (const auto* note = std::get_if<Tip>(&block)) {
    return gui::AnyElement(
        gui::div()
            .flex()
            .flex_row()
            .items_start()
            .gap(px(10))
            .px(px(14))
            .py(px(12))
            .rounded(px(8))
            .bg(p.warning_tint)
            .child(gui::div().mt(px(2)).flex_shrink_0().child(
                icon_in("icons/lightbulb.svg", 16, p.warning)))
            .child(gui::div()
                       .flex_grow(1)
                       .min_w(px(0))
                       .flex()
                       .flex_col()
                       .gap(px(2))
                       .child(typed_text(gui::div(), 13, 18, 600, p.text)
                                  .child(std::string(ui::texts::home_texts().good_to_know)))
                       .child(typed_text(gui::div(), 13, 20, 400, p.text)
                                  .child(shown_text(note->text, p)))));
  }
  // std::get throws when the block holds another alternative, so a new kind of block needs its own
  // branch above. A heading takes just the expanded text and drops the highlights, which keeps it
  // in one weight.
  const auto& heading = std::get<Heading>(block);
  return gui::AnyElement(typed_text(gui::div().mt(px(8)), 15, 20, 600, p.text)
                             .child(highlighted_text(heading.text, p.pressed_overlay).text));
}

// The card for the guide before or after the open one. The id depends on the direction alone, so
// an article can hold one card of each direction. guide_opener gets the same id and the guide's id
// and title, and makes the card open that guide.
gui::AnyElement neighbour_card(const Guide& guide, bool next, gui::Window& window,
                               gui::Context<LearnPanel>& cx) {
  const AccentPalette& p = ui::theme::accent_palette(cx);
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const char* id = next ? "learn-next" : "learn-previous";
  auto label = typed_text(gui::div(), 12, 16, 400, p.text_muted).flex().items_center().gap(px(4));
  // The chevron stands on the outer side: after the label for the next guide, before it for the
  // previous one.
  if (next) {
    label = std::move(label)
                .child(std::string(t.next_guide))
                .child(icon_in("icons/chevron-right.svg", 14, p.text_muted));
  } else {
    label = std::move(label)
                .child(icon_in("icons/chevron-left.svg", 14, p.text_muted))
                .child(std::string(t.previous_guide));
  }
  auto title = typed_text(gui::div().max_w(gui::relative(1)), 13, 18, 600, p.text)
                   .child(std::string(guide.title));
  if (next) title = std::move(title).text_right();
  gui::Div card = gui::div();
  card = std::move(card)
             .id(id)
             .flex()
             .flex_col()
             .min_w(px(0))
             .gap(px(2))
             .px(px(14))
             .py(px(10))
             .rounded(px(12))
             .border_1()
             .border_color(p.border)
             .hover_deferred(
                 [bg = p.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); })
             .child(std::move(label))
             .child(std::move(title));
  // Moves the label and the title to the right edge as boxes. text_right above is needed as well,
  // for the lines of a title that wraps inside its box.
  if (next) card = std::move(card).items_end();
  return gui::AnyElement(guide_opener(std::move(card), id, guide.id, guide.title, window, cx));
}

gui::AnyElement back_button(gui::Window& window, gui::Context<LearnPanel>& cx) {
  const AccentPalette& p = ui::theme::accent_palette(cx);
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const gui::ElementId id("learn-back");
  // Holds the panel weakly, so the button does not keep it alive, and a press after the panel is
  // gone does nothing.
  ui::WindowAction back = ui::window_action([weak = cx.weak_entity()](gui::Window&, gui::App& a) {
    (void)weak.update(
        a, [](LearnPanel& panel, gui::Context<LearnPanel>& c) { panel.close_article(c); });
  });
  return gui::AnyElement(
      typed_text(gui::div(), 13, 18, 400, p.text)
          .id(id)
          .track_focus(ui::element_focus_handle(id, window, cx))
          .role(gui::Role::Button)
          .aria_label(std::string(t.all_guides))
          .flex()
          .flex_row()
          .items_center()
          .gap(px(4))
          .h(px(28))
          .px(px(8))
          .rounded(px(6))
          .flex_shrink_0()
          .whitespace_nowrap()
          .cursor(gui::CursorStyle::PointingHand)
          .hover_deferred(
              [bg = p.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); })
          .active_deferred(
              [bg = p.pressed_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); })
          .focus_visible_deferred(
              [ring = ui::FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); })
          .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                    gui::App&) { w.prevent_default(); })
          .on_click([back](const gui::ClickEvent&, gui::Window& w, gui::App& a) { (*back)(w, a); })
          .on_key_down([back](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
            // Enter or Space, without a modifier and not as a repeat, as on the search rows. Any
            // other key is left to the listeners further out.
            const std::string& key = e.keystroke.key;
            if (e.is_held || e.keystroke.modifiers.any() || (key != "enter" && key != "space")) {
              return;
            }
            // Stopped before the action runs, so that an outer listener does not handle the same
            // press too.
            w.stop_propagation();
            (*back)(w, a);
          })
          .child(icon_in("icons/chevron-left.svg", 16, p.text))
          .child(std::string(t.all_guides)));
}

}  // namespace

// Expands a guide's text and turns its spans into text highlights. Key bindings become their
// readable labels and the application's name is passed in for the expansion, so the result can
// differ in length from `text`. The spans are positions in that result.
HighlightedText highlighted_text(std::string_view text, gui::Hsla key_fill) {
  SpannedText spanned = guide_text_spans(
      text, [](std::string_view binding) { return ui::components::kbd::keystroke_label(binding); },
      shell::app().name);
  // Moves out the text alone; the spans are a separate member and are still read below.
  HighlightedText out{std::move(spanned.text), {}};
  out.highlights.reserve(spanned.spans.size());
  for (const TextSpan& span : spanned.spans) {
    // Labels are set apart by weight. The other spans get a lighter weight and the fill, which
    // makes them look like keys.
    if (span.kind == SpanKind::Label) {
      out.highlights.push_back({.start = span.start, .end = span.end, .weight = 600});
    } else {
      out.highlights.push_back(
          {.start = span.start, .end = span.end, .weight = 500, .background = key_fill});
    }
  }
  return out;
}

// `guide` should be one of `list`, since its position there gives the counter and the neighbours.
// The parts are built first and then moved into the layout that fits the panel.
gui::AnyElement render_learn_article(LearnPanel& panel, const Guide& guide,
                                     const std::vector<Guide>& list, gui::Window& window,
                                     gui::Context<LearnPanel>& cx) {
  const AccentPalette& p = ui::theme::accent_palette(cx);
  const ui::texts::HomeTexts& t = ui::texts::home_texts();

  // 1. to 3. Its place, the neighbours, the counter and the eyebrow.
  std::size_t at = 0;
  while (at < list.size() && list[at].id != guide.id) ++at;
  // Both point into `list`, which outlives this call. For the first of five guides `at` is 0, so
  // there is no previous one and next is list[1]. Writing at + 1 < size() instead of at < size() -
  // 1 avoids the unsigned wrap of an empty list.
  const Guide* previous = at > 0 ? &list[at - 1] : nullptr;
  const Guide* next = at + 1 < list.size() ? &list[at + 1] : nullptr;
  // `at` counts from 0 and the reader from 1: the first of five guides fills in n = 1 and all = 5.
  const std::string counter = ui::texts::fill_placeholders(
      t.guide_position,
      {{"n", fmt::format("{}", at + 1)}, {"all", fmt::format("{}", list.size())}});
  // The eyebrow is also the heading of the section list, so a guide without a section shows the
  // same start_here text in both places.
  const std::string eyebrow = guide.section ? *guide.section : std::string(t.start_here);

  // 4. The host's own element, or the picture: the book icon while it decodes, nothing when it
  // did not decode.
  std::optional<gui::AnyElement> picture;
  // Null when the host has no document side, as with the default host; the guide's own picture can
  // still be shown then.
  const auto content = shell::host(cx)->start_content();
  if (content) picture = content->guide_extra(guide.id, window, cx);
  if (!picture && guide.picture) {
    auto image = guide_picture(panel, guide, cx);
    // Looked up after guide_picture, so it shows the state that call left behind. With no image
    // and no decoding under way, `picture` stays empty and the layouts leave out the frame.
    const auto slot = panel.pictures.find(guide.id);
    if (image || (slot != panel.pictures.end() && slot->second.decoding)) {
      picture = gui::AnyElement(
          guide_picture_frame(image, p).w_full().aspect_ratio(1.6f).rounded(px(12)).shadow(
              lifted_shadows(p.dark)));
    }
  }

  // 5. The layout.
  const bool page = panel.full_page;
  // Both conditions count: a panel 900 px wide that is not a full page still gets the single
  // column, and so does a full page of 759 px.
  const bool wide = page && panel.width >= 760.0f;

  auto top_bar =
      gui::div()
          .flex()
          .flex_row()
          .items_center()
          .justify_between()
          .gap(px(8))
          .child(back_button(window, cx))
          .child(
              typed_text(gui::div(), 12, 16, 400, p.text_muted).whitespace_nowrap().child(counter));

  // The full page has the larger title; both variants take the text when the header is built.
  auto title = page ? typed_text(gui::div(), 22, 28, 650, p.text)
                    : typed_text(gui::div(), 18, 24, 600, p.text);
  auto header =
      gui::div()
          .flex()
          .flex_col()
          .gap(px(8))
          .child(typed_text(gui::div(), 12, 16, 600, p.text_muted).child(eyebrow))
          .child(std::move(title).child(std::string(guide.title)))
          .child(
              typed_text(gui::div(), 14, 20, 400, p.text_muted).child(std::string(guide.summary)))
          .child(gui::div().mt(px(4)).child(guide_facts_row(guide_facts(guide), false, p)));

  std::optional<gui::AnyElement> show_me;
  if (guide.practice) {
    // The button's action keeps its own reference, so the practice stays alive even if the list
    // with this guide is dropped before the click.
    std::shared_ptr<const GuidePractice> practice = guide.practice;
    show_me =
        ui::components::button::Button{
            .id = "learn-show-me",
            .label = std::string(t.show_me_label),
            .variant = ui::components::button::ButtonVariant::Primary,
            .size = ui::components::button::ButtonSize::Medium,
            .icon = gui::widgets::IconName::Play,
            .on_click =
                ui::window_action([practice](gui::Window& w, gui::App& a) { practice->run(w, a); }),
        }
            .into_element();
    // The full page adds a hint below the button. The panel puts the button alone in a row, so
    // that the column does not stretch it to its full width.
    if (page) {
      show_me = gui::AnyElement(gui::div()
                                    .flex()
                                    .flex_col()
                                    .items_start()
                                    .gap(px(6))
                                    .child(std::move(*show_me))
                                    .child(typed_text(gui::div(), 12, 16, 400, p.text_muted)
                                               .child(std::string(t.show_me_hint))));
    } else {
      show_me = gui::AnyElement(gui::div().flex().flex_row().child(std::move(*show_me)));
    }
  }

  gui::Div body = gui::div();
  body = std::move(body).w_full().flex().flex_col().gap(px(16));
  for (const GuideBlock& block : guide.body) body = std::move(body).child(body_block(block, p));

  // An empty element stands in for a missing neighbour. Without it, the next card of the first
  // guide would slide into the left column when the grid has two.
  auto neighbours =
      gui::div()
          .grid_cols(panel.width >= 420.0f ? 2 : 1)
          .gap(px(12))
          .mt(px(32))
          .pt(px(20))
          .border_t(1)
          .border_color(p.border)
          .child(previous ? neighbour_card(*previous, false, window, cx)
                          : gui::AnyElement(gui::div()))
          .child(next ? neighbour_card(*next, true, window, cx) : gui::AnyElement(gui::div()));

  // The panel's layout scrolls by itself and keeps its position in panel.scroll; the full-page
  // article sets up no scrolling of its own. It also leaves out the section list.
  if (!page) {
    gui::Div column = gui::div();
    column = std::move(column)
                 .id("learn-article")
                 .w_full()
                 .h_full()
                 .flex()
                 .flex_col()
                 .gap(px(16))
                 .overflow_y_scroll()
                 .track_scroll(panel.scroll)
                 .child(std::move(top_bar))
                 .child(std::move(header));
    // Missing parts are skipped instead of added empty, because an empty child would still take up
    // a gap in the column.
    if (picture) column = std::move(column).child(std::move(*picture));
    if (show_me) column = std::move(column).child(std::move(*show_me));
    return gui::AnyElement(std::move(column).child(std::move(body)).child(std::move(neighbours)));
  }

  // 7. The guides of its section, itself among them.
  gui::Div rows = gui::div();
  rows = std::move(rows).flex().flex_col().gap(px(2));
  for (const Guide& other : list) {
    // Compares optionals, so guides without a section match each other and are listed together.
    if (other.section != guide.section) continue;
    const bool open = other.id == guide.id;
    const bool read = is_read(panel, other.id);
    // Built from the guide's id, so the row ids are unique as long as the ids in the list are.
    const std::string row_id = "aside-" + other.id;
    auto row = typed_text(gui::div(), 13, 18, 400, p.text)
                   .flex()
                   .flex_row()
                   .items_center()
                   .gap(px(8))
                   .px(px(8))
                   .py(px(6))
                   .min_w(px(0))
                   .rounded(px(6))
                   .child(read ? icon_in("icons/circle-check.svg", 14, p.success)
                               : icon_in("icons/circle.svg", 14, p.text_faint))
                   .child(gui::div().flex_grow(1).min_w(px(0)).child(std::string(other.title)));
    // The open guide stands out by its raised surface and has no hover effect; the other rows show
    // one.
    if (open) {
      row = std::move(row).bg(p.surface).shadow(lifted_shadows(p.dark));
    } else {
      row = std::move(row).hover_deferred(
          [bg = p.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); });
    }
    // The row becomes an opener like the neighbour cards, with one id for both the element and
    // guide_opener.
    rows = std::move(rows).child(guide_opener(std::move(row).id(gui::ElementId(row_id)), row_id,
                                              other.id, other.title, window, cx));
  }
  auto section_list =
      gui::div()
          .flex()
          .flex_col()
          .gap(px(6))
          .child(typed_text(gui::div().px(px(8)), 12, 16, 600, p.text_muted).child(eyebrow))
          .child(std::move(rows));

  std::optional<gui::AnyElement> picture_block;
  // Made when at least one of the two exists, so the layouts below have a single value to test and
  // add no empty block.
  if (picture || show_me) {
    gui::Div block = gui::div();
    block = std::move(block).flex().flex_col().gap(px(16));
    if (picture) block = std::move(block).child(std::move(*picture));
    if (show_me) block = std::move(block).child(std::move(*show_me));
    picture_block = gui::AnyElement(std::move(block));
  }

  gui::Div article = gui::div();
  article = std::move(article)
                .id("learn-article")
                .w_full()
                .flex()
                .flex_col()
                .gap(px(20))
                .child(std::move(top_bar));
  // In one column the section list follows the body, so the article itself comes first.
  if (!wide) {
    article = std::move(article).child(std::move(header));
    if (picture_block) article = std::move(article).child(std::move(*picture_block));
    return gui::AnyElement(std::move(article)
                               .child(std::move(body))
                               .child(std::move(section_list))
                               .child(std::move(neighbours)));
  }
  // The side column has a fixed width and the article gets the rest: of 760 px, 264 for the side
  // and 40 for the gap leave 456. Of 1080 px 776 would be left, but the text stops at 640 to keep
  // its lines readable.
  gui::Div side = gui::div();
  side = std::move(side).w(px(264)).flex_shrink_0().flex().flex_col().gap(px(20));
  if (picture_block) side = std::move(side).child(std::move(*picture_block));
  // The picture block, if there is one, stands above the section list here, while the body starts
  // beside it.
  side = std::move(side).child(std::move(section_list));
  return gui::AnyElement(std::move(article).child(gui::div()
                                                      .w_full()
                                                      .flex()
                                                      .flex_row()
                                                      .items_start()
                                                      .gap(px(40))
                                                      .child(gui::div()
                                                                 .flex_grow(1)
                                                                 .min_w(px(0))
                                                                 .max_w(px(640))
                                                                 .flex()
                                                                 .flex_col()
                                                                 .gap(px(24))
                                                                 .child(std::move(header))
                                                                 .child(std::move(body))
                                                                 .child(std::move(neighbours)))
                                                      .child(std::move(side))));
}

}  // namespace shell::learn
