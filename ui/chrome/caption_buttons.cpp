/*
 * Builds a window's row of minimize, maximize or restore, and close buttons, and draws their
 * glyphs as stroked paths. Each glyph's path string is parsed into pen steps relative to its own
 * origin and kept in a table filled on first use; at paint the steps are shifted to the glyph's
 * box and stroked in the current text colour. The same parser and stroker serve svg_path, which
 * hands errors back to its caller, while the glyph table drops them. The buttons get no click
 * listeners here, only a window control area each.
 */
#include "ui/chrome/caption_buttons.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/widgets/theme.h"
#include "gui/window.h"

namespace ui::chrome {
namespace {

using gui::px;

// The glyph data is drawn on a 10 by 10 grid and never scaled, so changing this resizes the box
// but not the strokes.
constexpr float kGlyph = 10;

// One message covers both cases because the first number is read before the letter is checked.
std::string fmt_error(char command) {
  return fmt::format("path data: command {} is unknown or lacks its numbers", command);
}

struct CaptionButton {
  const char* id;
  CaptionGlyph glyph;
  gui::WindowControlArea area;
  bool close;
};

// One step of the pen through path data, at a point relative to the data's origin.
struct PenStep {
  // H and V have no kind of their own: they become a Line with the unchanged coordinate filled in
  // from the pen.
  enum class Kind : std::uint8_t { Move, Line, Close };
  Kind kind;
  gui::Point<> at;
};

// `d` (absolute M, L, H, V, Z) read into its pen steps.
base::Result<std::vector<PenStep>, std::string> read_path_data(std::string_view d) {
  // "M0.5 0.5 H9.5 V9.5 Z" gives Move (0.5, 0.5), Line (9.5, 0.5), Line (9.5, 9.5) and Close.
  // Empty data gives an empty list and no error.
  std::vector<PenStep> steps;
  gui::Point<> pen{0, 0}, start{0, 0};
  std::size_t i = 0;
  auto skip = [&] {
    while (i < d.size() && (d[i] == ' ' || d[i] == ',')) ++i;
  };
  auto number = [&]() -> std::optional<float> {
    // from_chars does not skip leading blanks itself, so they have to be passed first.
    skip();
    float v = 0;
    const auto [end, ec] = std::from_chars(d.data() + i, d.data() + d.size(), v);
    if (ec != std::errc()) return std::nullopt;
    i = static_cast<std::size_t>(end - d.data());
    return v;
  };
  for (skip(); i < d.size(); skip()) {
    const char command = d[i++];
    // Z takes no numbers, so it is handled before one is read. The pen returns to the subpath's
    // start, from where a following H or V continues.
    if (command == 'Z') {
      steps.push_back({PenStep::Kind::Close, start});
      pen = start;
      continue;
    }
    // Every step needs its own letter. In "L1 2 3 4" the 3 is taken for a command and the parse
    // fails.
    std::optional<float> a = number();
    if (!a) return std::unexpected(fmt_error(command));
    if (command == 'H') {
      pen.x = *a;
    } else if (command == 'V') {
      pen.y = *a;
    } else if (command == 'M' || command == 'L') {
      std::optional<float> b = number();
      if (!b) return std::unexpected(fmt_error(command));
      pen = {*a, *b};
    } else {
      return std::unexpected(fmt_error(command));
    }
    if (command == 'M') start = pen;
    steps.push_back({command == 'M' ? PenStep::Kind::Move : PenStep::Kind::Line, pen});
  }
  return steps;
}

// The steps as a stroke of `width`, each point moved by `origin`.
base::Result<gui::Path, std::string> stroke_of(const std::vector<PenStep>& steps,
                                               gui::Point<> origin, float width) {
  gui::PathBuilder builder = gui::PathBuilder::stroke(width);
  for (const PenStep& step : steps) {
    const gui::Point<> at{origin.x + step.at.x, origin.y + step.at.y};
    switch (step.kind) {
      case PenStep::Kind::Move:
        std::move(builder).move_to(at);
        break;
      case PenStep::Kind::Line:
        std::move(builder).line_to(at);
        break;
      case PenStep::Kind::Close:
        std::move(builder).close();
        break;
    }
  }
  auto path = std::move(builder).build();
  if (!path) return std::unexpected(std::string("path data draws nothing"));
  return std::move(*path);
}

// The glyphs' path data, read once: every title bar paints three glyphs in every frame.
const std::vector<PenStep>& glyph_steps(CaptionGlyph g) {
  // Initialized once, on the first call. The enum's values are the indices, so they must stay
  // within 0 to 3.
  static const std::array<std::vector<PenStep>, 4> steps = [] {
    std::array<std::vector<PenStep>, 4> all;
    for (const CaptionGlyph each : {CaptionGlyph::Minimize, CaptionGlyph::Maximize,
                                    CaptionGlyph::Restore, CaptionGlyph::Close}) {
      auto read = read_path_data(caption_glyph_svg(each));
      // A glyph that fails to parse keeps an empty entry.
      if (read) all[static_cast<std::size_t>(each)] = std::move(*read);
    }
    return all;
  }();
  return steps[static_cast<std::size_t>(g)];
}

// The glyph in the inherited text colour, which the button's hover look may have changed.
gui::AnyElement glyph(CaptionGlyph g) {
  return gui::canvas([](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {},
                     [g](gui::Bounds<gui::Pixels> b, gui::Window& w, gui::App&) {
                       // Half-pixel lines: the 1 px strokes land on whole device pixels.
                       const gui::Point<> at{std::round(b.origin.x), std::round(b.origin.y)};
                       // A box at x = 100.3 is rounded to 100, so a vertical line at 0.5 is
                       // centred on 100.5 and fills the pixel from 100 to 101. If no path can be
                       // built, nothing is painted.
                       if (auto path = stroke_of(glyph_steps(g), at, 1)) {
                         w.paint_path(std::move(*path), w.text_style().color);
                       }
                     })
      .w(px(kGlyph))
      .h(px(kGlyph))
      .flex_shrink_0();
}

}  // namespace

std::string_view caption_glyph_svg(CaptionGlyph glyph) {
  switch (glyph) {
    case CaptionGlyph::Minimize:
      return "M0 5.5 H10";
    case CaptionGlyph::Maximize:
      return "M0.5 0.5 H9.5 V9.5 H0.5 Z";
    case CaptionGlyph::Restore:
      // Two subpaths: the open outline of the window behind, then the closed square in front.
      return "M2.5 2.5 V0.5 H9.5 V7.5 H7.5 M0.5 2.5 H7.5 V9.5 H0.5 Z";
    case CaptionGlyph::Close:
      return "M0.5 0.5 L9.5 9.5 M9.5 0.5 L0.5 9.5";
  }
  return {};
}

base::Result<gui::Path, std::string> svg_path(std::string_view d, gui::Point<> origin,
                                              float width) {
  auto steps = read_path_data(d);
  if (!steps) return std::unexpected(std::move(steps.error()));
  return stroke_of(*steps, origin, width);
}

gui::AnyElement CaptionButtons::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement CaptionButtons::render(gui::Window& window, gui::App& app) && {
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);
  gui::Hsla fg = theme.color("foreground");
  // An inactive window dims the glyphs to 45% of their alpha.
  if (!window.is_active()) fg.a *= 0.45f;
  const bool dark = theme.is_dark();
  const gui::Hsla hover = dark ? gui::white().opacity(0.07f) : gui::black().opacity(0.06f);
  const gui::Hsla pressed = dark ? gui::white().opacity(0.04f) : gui::black().opacity(0.04f);
  const gui::Hsla close_hover = *gui::Hsla::from_hex("#c42b1c");
  const gui::Hsla close_pressed = *gui::Hsla::from_hex("#c83c31");
  const bool maximized = window.is_maximized();

  const CaptionButton buttons[] = {
      {"minimize", CaptionGlyph::Minimize, gui::WindowControlArea::Minimize, false},
      {"maximize", maximized ? CaptionGlyph::Restore : CaptionGlyph::Maximize,
       gui::WindowControlArea::Maximize, false},
      {"close", CaptionGlyph::Close, gui::WindowControlArea::Close, true},
  };
  auto row =
      gui::div().id("caption-buttons").flex().flex_row().items_center().h_full().flex_shrink_0();
  for (const CaptionButton& b : buttons) {
    row = std::move(row).child(
        gui::div()
            .id(b.id)
            .w(px(46))
            .h_full()
            .flex()
            .items_center()
            .justify_center()
            .window_control_area(b.area)
            .text_color(fg)
            // Made at a paint where they show.
            .hover_deferred(
                [close = b.close, bg = b.close ? close_hover : hover](gui::StyleRefinement s) {
                  // Runs after render has returned, so the flag and colour are captured by value;
                  // the buttons array is gone by then.
                  return close ? std::move(s).bg(bg).text_color(gui::white()) : std::move(s).bg(bg);
                })
            .active_deferred(
                [close = b.close, bg = b.close ? close_pressed : pressed](gui::StyleRefinement s) {
                  return close ? std::move(s).bg(bg).text_color(gui::white()) : std::move(s).bg(bg);
                })
            .child(glyph(b.glyph)));
  }
  return row;
}

}  // namespace ui::chrome
