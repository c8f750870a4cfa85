// The style builders every styled element shares (div, img, svg, canvas). Consuming
// builders: `div().flex().gap(px(4))`; on a named value, `std::move(d).w(px(10))`.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gui/style.h"

namespace gui {

// Declarations are enough here, because with_animation is only declared in this header; its
// definition needs the full types.
class ElementId;
struct Animation;

// Self must derive from Styled<Self> and offer style(), which yields the Style that the builders
// write to. Each builder edits that record in place and returns a reference to the same element,
// so a chain makes no copies; a chain begun on a temporary must be moved into a value before the
// full expression ends. Calls apply in order, and the last write to a field wins.
template <class Self>
class Styled {
 public:
  // Rebuilds this element every frame as `animator(Self&&, float progress) -> element` while
  // the animation runs (defined in animation.h).
  template <class F>
  auto with_animation(ElementId id, Animation animation, F animator) &&;

  // Layout.
  Self&& flex() && {
    // Leaves flex_direction alone: after flex_col() the direction is still Column.
    return set([](Style& s) { s.display = Display::Flex; });
  }
  Self&& flex_row() && {
    // Sets the display as well, so a separate flex() is not needed; this also turns an earlier
    // flex_col() back into a row.
    return set([](Style& s) { s.display = Display::Flex, s.flex_direction = FlexDirection::Row; });
  }
  Self&& flex_col() && {
    return set(
        [](Style& s) { s.display = Display::Flex, s.flex_direction = FlexDirection::Column; });
  }
  // Items flow onto further lines when a line is full (row gaps between lines).
  Self&& flex_wrap() && {
    // Sets only the flag; the display mode has to come from flex(), flex_row() or flex_col().
    return set([](Style& s) { s.flex_wrap = true; });
  }
  Self&& grid() && {
    // Keeps grid_columns, which is 1 until grid_cols changes it.
    return set([](Style& s) { s.display = Display::Grid; });
  }
  // A grid of `n` equal columns (at least one).
  Self&& grid_cols(std::uint16_t n) && {
    // A count of 0 is stored as 1, so layout never sees a grid without columns from this builder.
    return set([n](Style& s) { s.display = Display::Grid, s.grid_columns = n > 0 ? n : 1; });
  }
  Self&& flex_grow(float g = 1) && {
    return set([g](Style& s) { s.flex_grow = g; });
  }
  Self&& flex_shrink(float f = 1) && {
    // The default of 1 is also the Style default, so a bare flex_shrink() undoes flex_shrink_0().
    return set([f](Style& s) { s.flex_shrink = f; });
  }
  Self&& flex_shrink_0() && {
    return set([](Style& s) { s.flex_shrink = 0; });
  }
  Self&& flex_basis(Length l) && {
    return set([l](Style& s) { s.flex_basis = l; });
  }
  // Grow and shrink from a basis of 0.
  Self&& flex_1() && {
    // The gui:: prefix is required: inside this class, plain `relative` finds the member function
    // that sets the position.
    return set(
        [](Style& s) { s.flex_grow = 1, s.flex_shrink = 1, s.flex_basis = gui::relative(0); });
  }
  Self&& flex_none() && {
    // flex_basis keeps its value, which is auto unless flex_basis() or flex_1() set it earlier.
    return set([](Style& s) { s.flex_grow = 0, s.flex_shrink = 0; });
  }
  Self&& items_start() && {
    return set([](Style& s) { s.align_items = Align::Start; });
  }
  Self&& items_center() && {
    return set([](Style& s) { s.align_items = Align::Center; });
  }
  Self&& items_end() && {
    return set([](Style& s) { s.align_items = Align::End; });
  }
  Self&& items_stretch() && {
    // Already the Style default; useful to undo an earlier items_ call.
    return set([](Style& s) { s.align_items = Align::Stretch; });
  }
  Self&& self_start() && {
    // align_self is optional and starts unset. The self_ builders give it a value, and none of the
    // builders here clears it again.
    return set([](Style& s) { s.align_self = Align::Start; });
  }
  Self&& self_center() && {
    return set([](Style& s) { s.align_self = Align::Center; });
  }
  Self&& self_end() && {
    return set([](Style& s) { s.align_self = Align::End; });
  }
  Self&& self_stretch() && {
    return set([](Style& s) { s.align_self = Align::Stretch; });
  }
  Self&& justify_start() && {
    return set([](Style& s) { s.justify_content = Justify::Start; });
  }
  Self&& justify_center() && {
    return set([](Style& s) { s.justify_content = Justify::Center; });
  }
  Self&& justify_end() && {
    return set([](Style& s) { s.justify_content = Justify::End; });
  }
  Self&& justify_between() && {
    return set([](Style& s) { s.justify_content = Justify::SpaceBetween; });
  }
  Self&& gap(Length l) && {
    // Writes both directions, so a gap for one axis has to follow it: gap(px(8)).gap_x(px(4))
    // leaves 4 between columns and 8 between rows.
    return set([l](Style& s) { s.gap = {l, l}; });
  }
  Self&& gap_x(Length l) && {
    return set([l](Style& s) { s.gap.width = l; });
  }
  Self&& gap_y(Length l) && {
    return set([l](Style& s) { s.gap.height = l; });
  }

  // Size.
  Self&& w(Length l) && {
    return set([l](Style& s) { s.size.width = l; });
  }
  Self&& h(Length l) && {
    return set([l](Style& s) { s.size.height = l; });
  }
  Self&& size(Length l) && {
    // Replaces both width and height, including values set earlier by w() or h().
    return set([l](Style& s) { s.size = {l, l}; });
  }
  Self&& w_full() && {
    // A fraction of 1 is the full width, and stays a fraction in the style until layout resolves
    // it.
    return set([](Style& s) { s.size.width = gui::relative(1); });
  }
  Self&& h_full() && {
    return set([](Style& s) { s.size.height = gui::relative(1); });
  }
  Self&& size_full() && {
    return set([](Style& s) { s.size = {gui::relative(1), gui::relative(1)}; });
  }
  Self&& min_w(Length l) && {
    // Without this the minimum stays auto, which for a flex item means its automatic minimum
    // rather than 0.
    return set([l](Style& s) { s.min_size.width = l; });
  }
  Self&& min_h(Length l) && {
    return set([l](Style& s) { s.min_size.height = l; });
  }
  Self&& max_w(Length l) && {
    return set([l](Style& s) { s.max_size.width = l; });
  }
  Self&& max_h(Length l) && {
    return set([l](Style& s) { s.max_size.height = l; });
  }
  // Width over height.
  Self&& aspect_ratio(float r) && {
    // A ratio of 1.5 means 150 wide for 100 high.
    return set([r](Style& s) { s.aspect_ratio = r; });
  }

  // Padding and margins (margins may be negative or auto_len()).
  Self&& p(Length l) && {
    // Overwrites all four sides, so it belongs before the builders for single sides:
    // p(px(8)).pt(px(2)) ends with 2 on top and 8 elsewhere, while the reverse order ends with 8
    // everywhere.
    return set([l](Style& s) { s.padding = Edges<Length>::all(l); });
  }
  Self&& px(Length l) && {
    // This member hides the free function px within the class, so code in here that needs a pixel
    // length must write gui::px.
    return set([l](Style& s) { s.padding.left = s.padding.right = l; });
  }
  Self&& py(Length l) && {
    return set([l](Style& s) { s.padding.top = s.padding.bottom = l; });
  }
  Self&& pt(Length l) && {
    return set([l](Style& s) { s.padding.top = l; });
  }
  Self&& pr(Length l) && {
    return set([l](Style& s) { s.padding.right = l; });
  }
  Self&& pb(Length l) && {
    return set([l](Style& s) { s.padding.bottom = l; });
  }
  Self&& pl(Length l) && {
    return set([l](Style& s) { s.padding.left = l; });
  }
  Self&& m(Length l) && {
    // Like p(), this resets every side and undoes earlier mx(), my() or single-side calls.
    return set([l](Style& s) { s.margin = Edges<Length>::all(l); });
  }
  Self&& mx(Length l) && {
    return set([l](Style& s) { s.margin.left = s.margin.right = l; });
  }
  Self&& my(Length l) && {
    return set([l](Style& s) { s.margin.top = s.margin.bottom = l; });
  }
  Self&& mt(Length l) && {
    return set([l](Style& s) { s.margin.top = l; });
  }
  Self&& mr(Length l) && {
    return set([l](Style& s) { s.margin.right = l; });
  }
  Self&& mb(Length l) && {
    return set([l](Style& s) { s.margin.bottom = l; });
  }
  Self&& ml(Length l) && {
    return set([l](Style& s) { s.margin.left = l; });
  }

  // Position.
  Self&& relative() && {
    return set([](Style& s) { s.position = Position::Relative; });
  }
  Self&& absolute() && {
    // Changes only the position mode; the insets keep their values and are auto until set.
    return set([](Style& s) { s.position = Position::Absolute; });
  }
  Self&& top(Length l) && {
    // Setting an inset does not make the element absolute; that takes a call to absolute().
    return set([l](Style& s) { s.inset.top = l; });
  }
  Self&& right(Length l) && {
    return set([l](Style& s) { s.inset.right = l; });
  }
  Self&& bottom(Length l) && {
    return set([l](Style& s) { s.inset.bottom = l; });
  }
  Self&& left(Length l) && {
    return set([l](Style& s) { s.inset.left = l; });
  }
  Self&& inset_0() && {
    // Pins all four edges at zero; together with absolute() this is the usual way to cover a whole
    // box.
    return set([](Style& s) { s.inset = Edges<Length>::all(gui::px(0)); });
  }

  // Box.
  Self&& bg(Background b) && {
    return set([b](Style& s) { s.background = b; });
  }
  Self&& border(Pixels w) && {
    // Sets widths only. The border colour starts as transparent black, so a border stays unseen
    // until border_color() is called.
    return set([w](Style& s) { s.border_widths = Edges<Pixels>::all(w); });
  }
  Self&& border_1() && { return std::move(*this).border(1); }
  Self&& border_t(Pixels w = 1) && {
    return set([w](Style& s) { s.border_widths.top = w; });
  }
  Self&& border_r(Pixels w = 1) && {
    return set([w](Style& s) { s.border_widths.right = w; });
  }
  Self&& border_b(Pixels w = 1) && {
    return set([w](Style& s) { s.border_widths.bottom = w; });
  }
  Self&& border_l(Pixels w = 1) && {
    return set([w](Style& s) { s.border_widths.left = w; });
  }
  Self&& border_color(Hsla c) && {
    return set([c](Style& s) { s.border_color = c; });
  }
  Self&& rounded(Length r) && {
    // Kept as lengths because a fraction depends on the final box, which resolve_corner_radii
    // receives later.
    return set([r](Style& s) { s.corner_radii = Corners<Length>::all(r); });
  }
  Self&& rounded_tl(Length r) && {
    return set([r](Style& s) { s.corner_radii.top_left = r; });
  }
  Self&& rounded_tr(Length r) && {
    return set([r](Style& s) { s.corner_radii.top_right = r; });
  }
  Self&& rounded_br(Length r) && {
    return set([r](Style& s) { s.corner_radii.bottom_right = r; });
  }
  Self&& rounded_bl(Length r) && {
    return set([r](Style& s) { s.corner_radii.bottom_left = r; });
  }
  Self&& shadow(std::vector<BoxShadow> shadows) && {
    // Capturing the parameter by reference is fine because set runs the lambda before it returns;
    // this lets the list be moved instead of copied. The new list replaces the old one.
    return set([&shadows](Style& s) { s.box_shadow = std::move(shadows); });
  }
  Self&& opacity(float o) && {
    return set([o](Style& s) { s.opacity = o; });
  }
  // Laid out, not drawn.
  Self&& invisible() && {
    return set([](Style& s) { s.visibility = Visibility::Hidden; });
  }
  Self&& overflow_hidden() && {
    // Covers both axes, so calls for one axis go after it: overflow_hidden().overflow_y_scroll()
    // clips across and scrolls down.
    return set([](Style& s) { s.overflow = {Overflow::Hidden, Overflow::Hidden}; });
  }
  Self&& overflow_x_hidden() && {
    return set([](Style& s) { s.overflow.x = Overflow::Hidden; });
  }
  Self&& overflow_y_hidden() && {
    return set([](Style& s) { s.overflow.y = Overflow::Hidden; });
  }
  // Clips and scrolls the content along the axis (the wheel moves it; see track_scroll).
  Self&& overflow_y_scroll() && {
    return set([](Style& s) { s.overflow.y = Overflow::Scroll; });
  }
  Self&& overflow_x_scroll() && {
    return set([](Style& s) { s.overflow.x = Overflow::Scroll; });
  }
  Self&& cursor(CursorStyle c) && {
    return set([c](Style& s) { s.cursor = c; });
  }

  // Text, inherited by descendants.
  Self&& text_size(Length l) && {
    // Stored in the text refinement and resolved by TextStyleRefinement::apply_to: relative(1.5)
    // over an inherited 16 gives 24.
    return set([l](Style& s) { s.text.size = l; });
  }
  Self&& line_height(Length l) && {
    // A fraction is a multiple of the font size, so relative(1.5) at size 20 gives 30.
    return set([l](Style& s) { s.text.line_height = l; });
  }
  Self&& font_weight(float w) && {
    return set([w](Style& s) { s.text.weight = w; });
  }
  Self&& font_family(SharedString f) && {
    return set([&f](Style& s) { s.text.family = std::move(f); });
  }
  Self&& text_color(Hsla c) && {
    return set([c](Style& s) { s.text.color = c; });
  }
  Self&& whitespace_nowrap() && {
    return set([](Style& s) { s.text.white_space = WhiteSpace::Nowrap; });
  }
  Self&& whitespace_normal() && {
    // Not the same as leaving the field unset: an unset field inherits, so this is how to end a
    // nowrap set by an ancestor.
    return set([](Style& s) { s.text.white_space = WhiteSpace::Normal; });
  }
  Self&& text_ellipsis() && {
    return set([](Style& s) { s.text.overflow = TextOverflow::Ellipsis; });
  }
  // One line, clipped, ending in "…" when cut.
  Self&& truncate() && {
    // Three settings work together. The overflow belongs to this box alone, while nowrap and the
    // ellipsis sit in the text refinement and so reach descendants too.
    return set([](Style& s) {
      s.overflow = {Overflow::Hidden, Overflow::Hidden};
      s.text.white_space = WhiteSpace::Nowrap;
      s.text.overflow = TextOverflow::Ellipsis;
    });
  }
  Self&& text_left() && {
    // States the default explicitly, which overrides an alignment inherited from an ancestor.
    return set([](Style& s) { s.text.align = TextAlign::Left; });
  }
  Self&& text_center() && {
    return set([](Style& s) { s.text.align = TextAlign::Center; });
  }
  Self&& text_right() && {
    return set([](Style& s) { s.text.align = TextAlign::Right; });
  }

  // `f(Self&&) -> Self` when `condition` holds.
  template <class F>
  Self&& when(bool condition, F&& f) && {
    // f should return a new value, not a reference to its argument, which would assign the element
    // to itself. The result is moved back into this same object, so the chain goes on with it.
    // When the condition is false f is not called, yet Self must still be move-assignable for this
    // to compile.
    if (condition) self() = f(std::move(self()));
    return std::move(self());
  }

 private:
  // The downcast is valid only because the object really is a Self; deriving from Styled of some
  // other type would make it undefined behaviour.
  Self& self() { return static_cast<Self&>(*this); }
  template <class F>
  Self&& set(F&& f) {
    // f runs at once and is not kept, which is what permits the builders that capture their
    // parameters by reference. style() must return an lvalue, since the lambdas take Style&.
    f(self().style());
    return std::move(self());
  }
};

}  // namespace gui
