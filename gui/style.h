// What elements look like and how they lay out: the style record that the builders of
// styled.h fill, the inherited text style, and the paint-only refinements of state styles.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/color.h"
#include "gui/geometry.h"
#include "gui/shared_string.h"

namespace gui {

enum class Display : std::uint8_t { Block, Flex, Grid };
enum class FlexDirection : std::uint8_t { Row, Column };
enum class Position : std::uint8_t { Relative, Absolute };
// align-items and align-self.
enum class Align : std::uint8_t { Start, End, Center, Stretch };
enum class Justify : std::uint8_t { Start, End, Center, SpaceBetween, SpaceAround, SpaceEvenly };
// Scroll clips like Hidden and moves the content by the element's scroll offset.
enum class Overflow : std::uint8_t { Visible, Hidden, Scroll };
enum class Visibility : std::uint8_t { Visible, Hidden };
enum class WhiteSpace : std::uint8_t { Normal, Nowrap };
enum class TextOverflow : std::uint8_t { Clip, Ellipsis };
enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class CursorStyle : std::uint8_t {
  Arrow,
  PointingHand,
  OpenHand,
  ClosedHand,
  Crosshair,
  IBeam,
  ResizeX,
  ResizeY,
  // The corners of a frameless window's resize band.
  ResizeUpLeftDownRight,
  ResizeUpRightDownLeft,
};

struct BoxShadow {
  Hsla color;
  Point<> offset;
  Pixels blur = 0;
  Pixels spread = 0;
  friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// The text style in effect for a text element, after inheritance.
struct TextStyle {
  SharedString family = "Noto Sans";
  Pixels size = 16;
  // Absolute, or a fraction (a multiple of the font size).
  Length line_height = relative(1.3f);
  float weight = 400;
  Hsla color = black();
  WhiteSpace white_space = WhiteSpace::Normal;
  TextOverflow overflow = TextOverflow::Clip;
  TextAlign align = TextAlign::Left;

  Pixels line_height_px() const {
    return line_height.kind == Length::Kind::Fraction ? line_height.value * size
                                                      : line_height.value;
  }
};

// What an element states of the text style; unset fields are inherited.
struct TextStyleRefinement {
  std::optional<SharedString> family;
  std::optional<Length> size;
  std::optional<Length> line_height;
  std::optional<float> weight;
  std::optional<Hsla> color;
  std::optional<WhiteSpace> white_space;
  std::optional<TextOverflow> overflow;
  std::optional<TextAlign> align;

  bool is_empty() const {
    return !family && !size && !line_height && !weight && !color && !white_space && !overflow &&
           !align;
  }
  void apply_to(TextStyle& s, Pixels rem_size) const;
};

struct Style {
  // Layout.
  Display display = Display::Block;
  Position position = Position::Relative;
  FlexDirection flex_direction = FlexDirection::Row;
  bool flex_wrap = false;
  // Grid: this many equal columns, rows as tall as their tallest item.
  std::uint16_t grid_columns = 1;
  Align align_items = Align::Stretch;
  std::optional<Align> align_self;
  Justify justify_content = Justify::Start;
  float flex_grow = 0;
  float flex_shrink = 1;
  Length flex_basis = auto_len();
  Size<Length> size;
  Size<Length> min_size;  // auto: the automatic minimum of flex items
  Size<Length> max_size;  // auto: none
  Edges<Length> margin = Edges<Length>::all(px(0));
  Edges<Length> padding = Edges<Length>::all(px(0));
  Edges<Length> inset;  // auto
  Edges<Pixels> border_widths;
  Size<Length> gap = {px(0), px(0)};  // width: between columns, height: between rows
  std::optional<float> aspect_ratio;  // width / height
  Point<Overflow> overflow;

  // Paint.
  std::optional<Background> background;
  Hsla border_color = transparent_black();
  Corners<Length> corner_radii = Corners<Length>::all(px(0));
  std::vector<BoxShadow> box_shadow;
  float opacity = 1;
  Visibility visibility = Visibility::Visible;
  std::optional<CursorStyle> cursor;

  // Inherited by descendants.
  TextStyleRefinement text;
};

// Corner radii in pixels for a box of `size`; fractions are of the shorter side.
Corners<Pixels> resolve_corner_radii(const Corners<Length>& radii, Size<Pixels> size,
                                     Pixels rem_size);

// Paint-only changes a state style (hover, active, group hover) makes; never layout.
class StyleRefinement {
 public:
  StyleRefinement&& bg(Background b) && {
    background_ = b;
    return std::move(*this);
  }
  StyleRefinement&& border_color(Hsla c) && {
    border_color_ = c;
    return std::move(*this);
  }
  StyleRefinement&& text_color(Hsla c) && {
    text_color_ = c;
    return std::move(*this);
  }
  StyleRefinement&& shadow(std::vector<BoxShadow> s) && {
    shadow_ = std::move(s);
    return std::move(*this);
  }
  StyleRefinement&& opacity(float o) && {
    opacity_ = o;
    return std::move(*this);
  }
  StyleRefinement&& invisible() && {
    visibility_ = Visibility::Hidden;
    return std::move(*this);
  }
  StyleRefinement&& visible() && {
    visibility_ = Visibility::Visible;
    return std::move(*this);
  }

  void apply_to(Style& s) const {
    if (background_) s.background = background_;
    if (border_color_) s.border_color = *border_color_;
    if (text_color_) s.text.color = text_color_;
    if (shadow_) s.box_shadow = *shadow_;
    if (opacity_) s.opacity = *opacity_;
    if (visibility_) s.visibility = *visibility_;
  }

 private:
  std::optional<Background> background_;
  std::optional<Hsla> border_color_;
  std::optional<Hsla> text_color_;
  std::optional<std::vector<BoxShadow>> shadow_;
  std::optional<float> opacity_;
  std::optional<Visibility> visibility_;
};

}  // namespace gui
