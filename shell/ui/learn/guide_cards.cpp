/*
 * Builds the visible pieces of a guide from its data: the word count gives the reading time, which
 * together with the step total makes the facts row. Two card layouts, a picture beside the text
 * and a picture above it, share the picture frame, the text styling, the shadows and the facts.
 * Both finish by passing through guide_opener, which turns the finished div into a focusable
 * button that calls open_guide on the panel. Nothing is kept here between renders: read state and
 * pictures come in with the card, and focus is looked up by key from the window.
 */
#include "shell/ui/learn/guide_cards.h"

#include <fmt/format.h>

#include <utility>

#include "base/utf8.h"
#include "gui/img.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "shell/ui/learn/learn_panel.h"
#include "ui/component.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace shell::learn {

namespace {

using gui::px;

// Counts the changes from white space to anything else, so runs of spaces and spaces at either end
// add nothing: "  a  b " gives 2. Text written without spaces counts as a single word however long
// it is.
std::size_t count_words(std::string_view text) {
  std::size_t words = 0;
  bool in_word = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // decode_utf8 moves pos past the character it reads; nothing else in the loop advances it.
    const bool space = base::is_unicode_white_space(base::decode_utf8(text, pos));
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return words;
}

gui::AnyElement icon_in(std::string path, float size, gui::Hsla colour) {
  return gui::AnyElement(gui::widgets::icon_path(gui::SharedString(std::move(path)))
                             .size(px(size))
                             .flex_shrink_0()
                             .text_color(colour));
}

}  // namespace

// Returns a reference to the div passed in, not a new one. With a temporary such as gui::div(),
// the result has to be used or moved into a value within the same full expression.
gui::Div&& typed_text(gui::Div&& d, float size, float line, float weight, gui::Hsla colour) {
  return std::move(d).text_size(px(size)).line_height(px(line)).font_weight(weight).text_color(
      colour);
}

// The dark set is a single faint white edge, as a black shadow would hardly show on a dark
// surface. The light set pairs a small drop shadow with a black edge.
std::vector<gui::BoxShadow> card_rest_shadows(bool dark) {
  if (dark) return {{gui::white().opacity(0.06f), {0, 0}, 0, 1}};
  return {{gui::black().opacity(0.06f), {0, 1}, 2, 0}, {gui::black().opacity(0.05f), {0, 0}, 0, 1}};
}

// Each set keeps the edge entry with zero offset, a little stronger than at rest (0.06 to 0.08 in
// dark, 0.05 to 0.06 in light), so the outline stays while the drop shadow grows. Change it
// together with card_rest_shadows.
std::vector<gui::BoxShadow> card_hover_shadows(bool dark) {
  if (dark) {
    return {{gui::black().opacity(0.5f), {0, 6}, 20, 0},
            {gui::white().opacity(0.08f), {0, 0}, 0, 1}};
  }
  return {{gui::black().opacity(0.10f), {0, 4}, 16, 0},
          {gui::black().opacity(0.06f), {0, 0}, 0, 1}};
}

std::uint32_t reading_minutes(const Guide& guide) {
  std::size_t words = count_words(guide.summary);
  for (std::string_view text : guide_body_texts(guide.body)) words += count_words(text);
  // Adding 159 before the integer division rounds up: 160 words give 319 / 160 = 1, and 161 give
  // 320 / 160 = 2.
  const std::size_t minutes = (words + 159) / 160;
  // A guide with no words comes out of the division as 0 and is raised to 1 here.
  return static_cast<std::uint32_t>(std::max<std::size_t>(minutes, 1));
}

std::vector<GuideFact> guide_facts(const Guide& guide) {
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  std::vector<GuideFact> facts{
      {"icons/clock.svg", ui::texts::plural(t.minutes_read, reading_minutes(guide))}};
  // A body may hold several step blocks, and their lengths are added up: blocks of 3 and 2 steps
  // give 5. Other kinds of block make get_if return null and are skipped.
  std::uint32_t steps = 0;
  for (const GuideBlock& block : guide.body) {
    if (const auto* s = std::get_if<Steps>(&block))
      steps += static_cast<std::uint32_t>(s->texts.size());
  }
  if (steps > 0)
    facts.push_back({"icons/list-ordered.svg", ui::texts::plural(t.step_count, steps)});
  return facts;
}

gui::AnyElement guide_facts_row(const std::vector<GuideFact>& facts, bool read,
                                const ui::theme::AccentPalette& p) {
  auto row = typed_text(gui::div(), 12, 16, 400, p.text_muted)
                 .flex()
                 .flex_wrap()
                 .items_center()
                 .gap_x(px(12))
                 .gap_y(px(2));
  // The row may wrap but each fact may not, so a line breaks between facts and an icon stays
  // beside its text.
  for (const GuideFact& fact : facts) {
    row = std::move(row).child(gui::div()
                                   .flex()
                                   .items_center()
                                   .gap(px(4))
                                   .whitespace_nowrap()
                                   .child(icon_in(fact.icon, 14, p.text_faint))
                                   .child(fact.text));
  }
  // The mark is an argument and not one of the facts, because it has its own colour and some
  // callers show the read state elsewhere.
  if (read) {
    row = std::move(row).child(gui::div()
                                   .flex()
                                   .items_center()
                                   .gap(px(4))
                                   .whitespace_nowrap()
                                   .text_color(p.success)
                                   .child(icon_in("icons/circle-check.svg", 14, p.success))
                                   .child(std::string(ui::texts::home_texts().read_mark)));
  }
  return gui::AnyElement(std::move(row));
}

// Clips its content, so a picture that covers the frame is also cut at the corners the caller
// rounds. It refuses to shrink, which keeps the caller's size when the text beside it is long.
gui::Div guide_picture_frame(const std::shared_ptr<const gui::RenderImage>& picture,
                             const ui::theme::AccentPalette& p) {
  gui::Div frame = gui::div();
  frame = std::move(frame)
              .flex_shrink_0()
              .overflow_hidden()
              .bg(p.well)
              .flex()
              .items_center()
              .justify_center();
  // A null picture is a normal case and falls through to the icon, centred on the same background,
  // so the layout is the same with or without a picture.
  if (picture) {
    return std::move(frame).child(gui::img(picture).size_full().object_fit(gui::ObjectFit::Cover));
  }
  return std::move(frame).child(icon_in("icons/book-open.svg", 20, p.text_faint));
}

gui::Div&& guide_opener(gui::Div&& element, const std::string& focus_key, const std::string& id,
                        const std::string& title, gui::Window& window,
                        gui::Context<LearnPanel>& cx) {
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  // The handle is found by key, so an element rebuilt at the next render gets the same focus back.
  // Two elements shown together under one key would share their focus.
  const gui::FocusHandle focus = ui::element_focus_handle(gui::ElementId(focus_key), window, cx);
  // Holds the panel weakly and the id by value: the handlers outlive this call, must not keep the
  // panel alive, and do nothing once it is gone.
  ui::WindowAction open =
      ui::window_action([weak = cx.weak_entity(), id](gui::Window&, gui::App& app) {
        (void)weak.update(
            app, [&](LearnPanel& panel, gui::Context<LearnPanel>& c) { panel.open_guide(id, c); });
      });
  // The order of the chain matters: on_click copies `open` before on_key_down moves it away.
  // Swapping the two would leave the click with an empty action.
  return std::move(element)
      .track_focus(focus)
      .role(gui::Role::Button)
      .aria_label(title)
      .cursor(gui::CursorStyle::PointingHand)
      .focus_visible_deferred(
          [ring = ui::FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); })
      .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                gui::App&) { w.prevent_default(); })
      .on_click([open](const gui::ClickEvent&, gui::Window& w, gui::App& a) { (*open)(w, a); })
      .on_key_down(
          [open = std::move(open)](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
            const std::string& key = e.keystroke.key;
            // A held key is ignored so that one long press opens the guide once. Combinations with
            // a modifier, and other keys, return before the event is stopped and so still reach
            // handlers further out.
            if (e.is_held || e.keystroke.modifiers.any() || (key != "enter" && key != "space"))
              return;
            w.stop_propagation();
            (*open)(w, a);
          });
}

// Both sizes of the picture keep the ratio 1.6 (72 / 45 and 112 / 70), the same as the step tile,
// so one picture is cropped alike everywhere. The card's number is not drawn in this layout.
gui::AnyElement guide_card(GuideCard card, bool narrow, gui::Window& window,
                           gui::Context<LearnPanel>& cx) {
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  const std::vector<GuideFact> facts = guide_facts(card.guide);
  gui::Div body = gui::div();
  body = std::move(body)
             .min_w(px(0))
             .flex()
             .flex_row()
             .items_start()
             .gap(px(14))
             .p(px(10))
             .rounded(px(12))
             .bg(p.surface)
             .shadow(card_rest_shadows(p.dark))
             .hover_deferred([dark = p.dark](gui::StyleRefinement s) {
               // Runs later, on hover, so it captures just the flag and not the palette reference.
               return std::move(s).shadow(card_hover_shadows(dark));
             })
             .child(guide_picture_frame(card.picture, p)
                        .w(px(narrow ? 72 : 112))
                        .h(px(narrow ? 45 : 70))
                        .rounded(px(8)))
             .child(gui::div()
                        .flex_1()
                        .min_w(px(0))
                        .py(px(2))
                        .flex()
                        .flex_col()
                        .gap(px(4))
                        .child(typed_text(gui::div(), 13, 18, 600, p.text)
                                   .child(std::string(card.guide.title)))
                        .child(typed_text(gui::div(), 12, 16, 400, p.text_muted)
                                   .child(std::string(card.guide.summary)))
                        .child(guide_facts_row(facts, card.read, p)));
  return gui::AnyElement(guide_opener(std::move(body).id(gui::ElementId(card.guide.id)),
                                      "learn-" + card.guide.id, card.guide.id, card.guide.title,
                                      window, cx));
}

// Shows the read state in the badge, which is why the facts row below is always asked for without
// its read mark.
gui::AnyElement guide_step_card(GuideCard card, gui::Window& window, gui::Context<LearnPanel>& cx) {
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  auto badge = typed_text(gui::div(), 12, 16, 600, p.text_muted)
                   .mt(px(-1))
                   .w(px(20))
                   .h(px(20))
                   .flex_shrink_0()
                   .flex()
                   .items_center()
                   .justify_center()
                   .rounded(px(9999));
  // The check takes the place of the number, within the same 20 x 20 box, so the title does not
  // shift when a guide becomes read.
  if (card.read) {
    badge = std::move(badge).text_color(p.success).child(
        icon_in("icons/circle-check.svg", 18, p.success));
  } else {
    // A card without a number would show 0, so callers should set it for this layout.
    badge =
        std::move(badge).bg(p.pressed_overlay).child(fmt::format("{}", card.number.value_or(0)));
  }
  // The text column and the summary both grow. When the grid stretches a tile to the height of its
  // neighbours, the spare room goes under the summary and the facts line up along the bottom.
  gui::Div tile = gui::div();
  tile = std::move(tile)
             .min_w(px(0))
             .flex()
             .flex_col()
             .overflow_hidden()
             .rounded(px(12))
             .bg(p.surface)
             .shadow(card_rest_shadows(p.dark))
             .hover_deferred([dark = p.dark](gui::StyleRefinement s) {
               return std::move(s).shadow(card_hover_shadows(dark));
             })
             .child(guide_picture_frame(card.picture, p).w_full().aspect_ratio(1.6f))
             .child(gui::div()
                        .flex_1()
                        .p(px(14))
                        .flex()
                        .flex_col()
                        .gap(px(6))
                        .child(gui::div()
                                   .flex()
                                   .flex_row()
                                   .items_start()
                                   .gap(px(8))
                                   .child(std::move(badge))
                                   .child(typed_text(gui::div().flex_1().min_w(px(0)), 13, 18, 600,
                                                     p.text)
                                              .child(std::string(card.guide.title))))
                        .child(typed_text(gui::div().flex_grow(1).flex_shrink(1), 12, 16, 400,
                                          p.text_muted)
                                   .child(std::string(card.guide.summary)))
                        .child(guide_facts_row(guide_facts(card.guide), false, p)));
  // The element id is the bare guide id while the focus key carries the "learn-" prefix, the same
  // as in guide_card, so focus carries over when a resize swaps one layout for the other.
  return gui::AnyElement(guide_opener(std::move(tile).id(gui::ElementId(card.guide.id)),
                                      "learn-" + card.guide.id, card.guide.id, card.guide.title,
                                      window, cx));
}

}  // namespace shell::learn
