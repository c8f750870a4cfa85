// Our layout engine: a node arena rebuilt every frame; CSS flex rules (border-box, wrapping
// lines), grids of equal columns, measured leaves, absolute children in the padding box.
// Owns its nodes until clear(); never paints.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "gui/function.h"
#include "gui/geometry.h"
#include "gui/style.h"

namespace gui {

class Window;
class App;

struct AvailableSpace {
  enum class Kind : std::uint8_t { Definite, MinContent, MaxContent };
  Kind kind = Kind::MaxContent;
  Pixels value = 0;

  static constexpr AvailableSpace definite(Pixels v) { return {Kind::Definite, v}; }
  static constexpr AvailableSpace min_content() { return {Kind::MinContent, 0}; }
  static constexpr AvailableSpace max_content() { return {Kind::MaxContent, 0}; }
  constexpr bool is_definite() const { return kind == Kind::Definite; }
  friend constexpr bool operator==(const AvailableSpace&, const AvailableSpace&) = default;
};

struct LayoutId {
  std::uint32_t value = 0;
  friend constexpr bool operator==(const LayoutId&, const LayoutId&) = default;
};

// Measures a leaf's content box: `known` holds the sizes its parent fixed, `available`
// the room it may take (both without the leaf's padding and borders).
using MeasureFn = Function<Size<Pixels>(Size<std::optional<Pixels>> known,
                                        Size<AvailableSpace> available, Window&, App&)>;

// What of the room a leaf's measure reads. WidthOnly: never the height, and the width only
// while no width is known (text). The layout then answers asks that differ in those alone
// from the first measurement.
enum class MeasureRoom : std::uint8_t { Both, WidthOnly };

class LayoutEngine {
 public:
  void clear();
  LayoutId request_layout(const Style& style, Pixels rem_size, std::span<const LayoutId> children);
  LayoutId request_measured_layout(const Style& style, Pixels rem_size, MeasureFn measure,
                                   MeasureRoom reads = MeasureRoom::Both);
  // Lays out the tree under `root` for the given room. May run inside a measure callback
  // of another tree.
  void compute_layout(LayoutId root, Size<AvailableSpace> available, Window& window, App& app);
  // Border box relative to the root of the last compute_layout that covered `id`.
  Bounds<Pixels> layout_bounds(LayoutId id) const;
  std::size_t node_count() const { return nodes_.size(); }
  // Measure every flex item's automatic minimum, as the flex rules read, where the engine
  // otherwise measures only those that can change a size. The layout is the same either
  // way; this is for checking that.
  void set_measure_every_minimum(bool on) { measure_every_minimum_ = on; }
  // Work out both sides of every size measured, where the engine otherwise leaves out the side
  // its asker does not read. The layout is the same either way; this is for checking that.
  void set_work_out_both_sides(bool on) { both_sides_ = on; }

 private:
  using OptPx = std::optional<Pixels>;
  struct NodeStyle {
    // The lengths, their rems resolved when the node is added: the kinds apart from the
    // values, which packs them tight.
    enum Slot : std::uint8_t {
      Basis,
      Width,
      Height,
      MinWidth,
      MinHeight,
      MaxWidth,
      MaxHeight,
      Margin,  // top, right, bottom, left
      Padding = Margin + 4,
      Inset = Padding + 4,
      GapWidth = Inset + 4,
      GapHeight,
      Slots
    };
    float values[Slots];
    Length::Kind kinds[Slots];
    Edges<Pixels> border;
    float grow, shrink;
    float ratio;  // the aspect ratio, when has_ratio
    std::uint16_t grid_columns;
    Display display;
    Position position;
    FlexDirection direction;
    Align align_items;
    Align self_align;  // align-self, when has_self_align
    Justify justify;
    Point<Overflow> overflow;
    bool wrap : 1;
    bool has_self_align : 1;
    bool has_ratio : 1;
    // A fraction in the node's own size, min, max or padding: the only lengths resolved
    // against the parent's box. Without one, the node's layout does not depend on it.
    bool uses_parent_size : 1;

    Length length(Slot slot) const { return {kinds[slot], values[slot]}; }
    Size<Length> lengths(Slot width) const {
      return {length(width), length(static_cast<Slot>(width + 1))};
    }
    Edges<Length> edges(Slot top) const {
      return {length(top), length(static_cast<Slot>(top + 1)), length(static_cast<Slot>(top + 2)),
              length(static_cast<Slot>(top + 3))};
    }
    Length basis() const { return length(Basis); }
    Size<Length> size() const { return lengths(Width); }
    Size<Length> min_size() const { return lengths(MinWidth); }
    Size<Length> max_size() const { return lengths(MaxWidth); }
    Edges<Length> margin() const { return edges(Margin); }
    Edges<Length> padding() const { return edges(Padding); }
    Edges<Length> inset() const { return edges(Inset); }
    Size<Length> gap() const { return lengths(GapWidth); }
    std::optional<Align> align_self() const {
      return has_self_align ? std::optional<Align>(self_align) : std::nullopt;
    }
    std::optional<float> aspect_ratio() const {
      return has_ratio ? std::optional<float>(ratio) : std::nullopt;
    }
  };
  static constexpr std::uint8_t cache_slots = 8;
  // One measurement: the ask, as far as the cache compares it, and the answer. A side left
  // unset (a size not known, a parent's side not definite) is kept as 0 with its bit clear.
  struct CacheEntry {
    enum Set : std::uint8_t {
      KnownWidth = 1,
      KnownHeight = 2,
      ParentWidth = 4,
      ParentHeight = 8,
      ContentOnly = 16
    };
    Size<Pixels> known;
    Size<Pixels> parent;
    Size<Pixels> room;  // the room's values, of the kinds below
    Size<Pixels> result;
    std::uint8_t set;
    AvailableSpace::Kind room_width, room_height;
    // The sides of the result that were worked out (Sides): an ask that reads one side alone
    // leaves the other unset where it costs work of its own.
    std::uint8_t sides;
  };
  // A node's last measurements, up to its cache_len of them. Nested rows ask one child for
  // several sizes (max-content, min-content, then definite ones) before placing it, so four
  // entries thrashed. Left unmade until written: the blocks are kept across frames.
  union CacheBlock {
    CacheBlock() {}  // NOLINT: no entry is made until it is written
    CacheEntry entry[cache_slots];
  };
  static constexpr std::uint32_t no_cache = UINT32_MAX;
  struct Node {
    // Not value-initialized (that zeroes the whole node first): add_node sets every field of
    // the style, and the rest initialize themselves.
    Node() {}  // NOLINT
    NodeStyle style;
    std::uint32_t first_child = 0;
    std::uint32_t child_count = 0;
    std::uint32_t parent = UINT32_MAX;
    std::int32_t measure = -1;
    Point<> location;
    Size<> size;
    // Its block in cache_blocks_, handed out on its first measurement: a node never measured
    // (near half of a page of controls) holds none, and the node stays small.
    std::uint32_t cache = no_cache;
    std::uint8_t cache_len = 0;
    std::uint8_t cache_next = 0;
    // The node's size does not depend on the room's height at all (rows, blocks and grids of
    // such nodes; text), or only on a definite one: whether an unknown height is asked for
    // its min- or max-content makes no difference (neither do columns that do not wrap).
    bool height_free = false;
    bool height_kind_free = false;
    bool width_free_when_known = false;
  };
  // The sides of a node's size its asker reads.
  enum Sides : std::uint8_t { WidthSide = 1, HeightSide = 2, BothSides = 3 };
  struct Inputs {
    Size<OptPx> known;
    Size<OptPx> parent;  // the parent's content box, for percentages
    Size<AvailableSpace> available;
    bool perform = false;
    // The size of the content alone: the node's own size style is not applied.
    bool content_only = false;
    // What the asker reads of the answer (a flex line reads its items' main sizes first, and
    // their cross sizes only later); a measure need not work out the other side.
    std::uint8_t reads = BothSides;
  };
  // One flex container in the making (layout_flex.cpp).
  class Flex;

  std::uint32_t add_node(const Style& style, Pixels rem_size);
  Size<> compute(std::uint32_t id, const Inputs& in);
  Size<> compute_leaf(Node& n, const Inputs& in, Size<OptPx> known, Edges<Pixels> pb);
  // Flex and grid containers are handed in `sides` those of the size that are read, and set
  // it to those they worked out.
  Size<> compute_flex(std::uint32_t id, const Inputs& in, Size<OptPx> known, Edges<Pixels> pb,
                      std::uint8_t& sides);
  Size<> compute_grid(std::uint32_t id, const Inputs& in, Size<OptPx> known, Edges<Pixels> pb,
                      std::uint8_t& sides);
  void layout_absolute(std::uint32_t id, Size<> size);

  std::vector<Node> nodes_;
  // The measure caches of this frame's nodes: the first cache_blocks_used_ are handed out.
  std::vector<CacheBlock> cache_blocks_;
  std::uint32_t cache_blocks_used_ = 0;
  std::vector<std::uint32_t> children_;
  // A deque: a measure callback may lay out more nodes (a list measuring its first row)
  // while it runs, and must not be moved meanwhile.
  std::deque<MeasureFn> measures_;
  Window* window_ = nullptr;
  App* app_ = nullptr;
  bool measure_every_minimum_ = false;
  bool both_sides_ = false;
};

}  // namespace gui
