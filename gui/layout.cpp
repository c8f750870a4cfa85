/*
 * Works out sizes and places for a tree of boxes with flex, grid and absolute positioning. Nodes
 * are requested children first, since a parent links ids that already exist. compute_layout then
 * drives compute down from a root: without `perform` a call only measures, and its answer goes
 * into a small cache per node; with it, sizes and child locations are written to the nodes. Leaves
 * are measured by callbacks that may add nodes, so references into nodes_ are taken again after
 * such calls. layout_bounds sums the locations afterwards.
 */
#include "gui/layout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <utility>

#include "gui/detail/layout_units.h"
#include "gui/executor.h"
#include "gui/small_vec.h"

namespace gui {

using namespace detail::layout;

// Ids given out before this no longer name their nodes. The cache blocks stay allocated and only
// their use count is reset, so the next nodes reuse the memory.
void LayoutEngine::clear() {
  nodes_.clear();
  children_.clear();
  measures_.clear();
  cache_blocks_used_ = 0;
}

// Flattens a style into a node and returns its index. Rem lengths are resolved against `rem` here,
// once, rather than in every measure.
std::uint32_t LayoutEngine::add_node(const Style& s, Pixels rem) {
  // Filled in place: a frame adds thousands of nodes.
  Node& n = nodes_.emplace_back();
  NodeStyle& ns = n.style;
  auto set = [&ns, rem](NodeStyle::Slot slot, Length l) {
    l = resolve_rems(l, rem);
    ns.values[slot] = l.value;
    ns.kinds[slot] = l.kind;
  };
  // Relies on the order of the slots: a height directly follows its width, and edges follow in the
  // order top, right, bottom, left. Reordering NodeStyle::Slot would break these helpers and the
  // padding loop below.
  auto set_size = [&set](NodeStyle::Slot width, Size<Length> v) {
    set(width, v.width);
    set(static_cast<NodeStyle::Slot>(width + 1), v.height);
  };
  auto set_edges = [&set](NodeStyle::Slot top, Edges<Length> e) {
    set(top, e.top);
    set(static_cast<NodeStyle::Slot>(top + 1), e.right);
    set(static_cast<NodeStyle::Slot>(top + 2), e.bottom);
    set(static_cast<NodeStyle::Slot>(top + 3), e.left);
  };
  set(NodeStyle::Basis, s.flex_basis);
  set_size(NodeStyle::Width, s.size);
  set_size(NodeStyle::MinWidth, s.min_size);
  set_size(NodeStyle::MaxWidth, s.max_size);
  set_edges(NodeStyle::Margin, s.margin);
  set_edges(NodeStyle::Padding, s.padding);
  set_edges(NodeStyle::Inset, s.inset);
  set_size(NodeStyle::GapWidth, s.gap);
  ns.border = s.border_widths;
  ns.grow = s.flex_grow;
  ns.shrink = s.flex_shrink;
  ns.ratio = s.aspect_ratio.value_or(0);
  ns.grid_columns = std::max<std::uint16_t>(1, s.grid_columns);
  ns.display = s.display;
  ns.position = s.position;
  ns.direction = s.flex_direction;
  ns.align_items = s.align_items;
  // Start is stored for an unset align_self as well; has_self_align tells the two cases apart, as
  // has_ratio does for a ratio of 0.
  ns.self_align = s.align_self.value_or(Align::Start);
  ns.justify = s.justify_content;
  ns.overflow = s.overflow;
  ns.wrap = s.flex_wrap;
  ns.has_self_align = s.align_self.has_value();
  ns.has_ratio = s.aspect_ratio.has_value();
  auto fraction = [&ns](NodeStyle::Slot slot) {
    return ns.length(slot).kind == Length::Kind::Fraction;
  };
  // Tells the cache whether the parent's box can change this node's measure. Only sizes and
  // padding count: compute_grid and layout_absolute resolve a child's margin and inset themselves,
  // outside the child's own compute.
  bool by_parent = false;
  for (NodeStyle::Slot slot : {NodeStyle::Width, NodeStyle::Height, NodeStyle::MinWidth,
                               NodeStyle::MinHeight, NodeStyle::MaxWidth, NodeStyle::MaxHeight})
    by_parent |= fraction(slot);
  for (int i = 0; i < 4; ++i)
    by_parent |= fraction(static_cast<NodeStyle::Slot>(NodeStyle::Padding + i));
  ns.uses_parent_size = by_parent;
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

LayoutId LayoutEngine::request_layout(const Style& style, Pixels rem,
                                      std::span<const LayoutId> children) {
  std::uint32_t id = add_node(style, rem);
  Node& n = nodes_[id];
  // The children's ids become one contiguous run in children_, so a node needs only a start and a
  // count to find them.
  n.first_child = static_cast<std::uint32_t>(children_.size());
  n.child_count = static_cast<std::uint32_t>(children.size());
  // What the room's height can change here is what it changes in the in-flow children (the
  // absolute ones are laid out in this node's box), except in a flex column: its length is
  // fitted to a definite height, and one that wraps breaks by the kind of room as well.
  bool free = true, kind_free = true;
  for (LayoutId c : children) {
    children_.push_back(c.value);
    Node& child = nodes_[c.value];
    child.parent = id;
    const bool absolute = child.style.position == Position::Absolute;
    // One in-flow child that reads the room's height makes this node depend on it too. Absolute
    // children are passed over, as they are placed from this node's final size.
    free &= absolute | child.height_free;
    kind_free &= absolute | child.height_kind_free;
  }
  const NodeStyle& s = n.style;
  if (s.display == Display::Flex && s.direction == FlexDirection::Column) {
    free = false;
    kind_free = kind_free && !s.wrap;
  }
  n.height_free = free;
  n.height_kind_free = kind_free;
  return {id};
}

LayoutId LayoutEngine::request_measured_layout(const Style& style, Pixels rem, MeasureFn measure,
                                               MeasureRoom reads) {
  std::uint32_t id = add_node(style, rem);
  Node& n = nodes_[id];
  // The index is taken before the push, so it names the slot the callback is about to fill.
  // compute tells leaves from containers by this index not being negative.
  n.measure = static_cast<std::int32_t>(measures_.size());
  const bool width_only = reads == MeasureRoom::WidthOnly;
  // A callback that reads the width alone can ignore all three kinds of height or spare room,
  // which lets more asks share a cached answer.
  n.height_free = n.height_kind_free = n.width_free_when_known = width_only;
  measures_.push_back(std::move(measure));
  return {id};
}

void LayoutEngine::compute_layout(LayoutId root, Size<AvailableSpace> available, Window& window,
                                  App& app) {
  if (root.value >= nodes_.size()) detail::fatal("layout of an unknown node");
  // The previous window and app are put back at the end, so a layout started from inside a measure
  // callback leaves the outer run with its own.
  Window* outer_window = std::exchange(window_, &window);
  App* outer_app = std::exchange(app_, &app);
  Inputs in;
  in.available = available;
  // A definite room also serves as the root's parent box, so fractions resolve: a width of one
  // half in a room 800 wide gives 400. An auto width takes the whole 800 below.
  if (available.width.is_definite()) in.parent.width = available.width.value;
  if (available.height.is_definite()) in.parent.height = available.height.value;
  // The root fills the room unless its style sizes it, like a page's root element.
  const NodeStyle& s = nodes_[root.value].style;
  if (s.size().width.is_auto() && available.width.is_definite())
    in.known.width = available.width.value;
  if (s.size().height.is_auto() && available.height.is_definite())
    in.known.height = available.height.value;
  in.perform = true;
  compute(root.value, in);
  // The root has no parent to place it, so it sits at the origin and layout_bounds counts from
  // there.
  nodes_[root.value].location = {};
  window_ = outer_window;
  app_ = outer_app;
}

Bounds<Pixels> LayoutEngine::layout_bounds(LayoutId id) const {
  const Node* n = &nodes_.at(id.value);
  Bounds<Pixels> b{n->location, n->size};
  // Each location is relative to the parent's border box, so the chain up to the node without a
  // parent is added up. Meaningful only once compute_layout has placed these nodes.
  for (std::uint32_t p = n->parent; p != UINT32_MAX; p = nodes_[p].parent) {
    b.origin = b.origin + nodes_[p].location;
  }
  return b;
}

// Measures a node or, with in.perform, lays it out. It looks in the cache, settles the sides fixed
// by the caller or the style, hands the rest to the leaf, grid or flex method, and stores measured
// answers. Layouts skip the cache both ways, because they must write sizes and locations as well
// as return a size.
Size<> LayoutEngine::compute(std::uint32_t id, const Inputs& in) {
  Node& n = nodes_[id];
  // Nested rows measure a child under each of their own measures, with other parent boxes,
  // other room, and for its content alone. What a node's measure cannot depend on is left out
  // of the comparison, so those asks find the first answer:
  // - the parent's box, unless the node resolves a fraction against it;
  // - measuring the content alone, unless the node has a size or aspect ratio of its own;
  // - the room along a side a container's width or height is known on: it lays its
  //   children out in that size (a leaf's measure is handed the room as well, so keeps it,
  //   unless it reads the width alone);
  // - the room's height where the subtree never reads it, and its kind (min- or max-content)
  //   where only a definite height is read.
  struct Key {
    Size<AvailableSpace> room;
    bool content_only;
  };
  auto key_of = [&in](const Node& node) {
    const NodeStyle& ns = node.style;
    Key k{in.available, in.content_only && (!ns.size().width.is_auto() ||
                                            !ns.size().height.is_auto() || ns.aspect_ratio())};
    // A side that is already settled makes the room along it irrelevant, so that room is replaced
    // by one fixed value. A container 120px wide asked with rooms of 300 and 500 thus finds the
    // same entry. When the content alone is measured, the pixel size does not apply and the room
    // counts again.
    if (node.measure < 0) {
      if (in.known.width || (!k.content_only && ns.size().width.kind == Length::Kind::Px))
        k.room.width = AvailableSpace::max_content();
      if (in.known.height || (!k.content_only && ns.size().height.kind == Length::Kind::Px))
        k.room.height = AvailableSpace::max_content();
    } else if (node.width_free_when_known && in.known.width) {
      k.room.width = AvailableSpace::max_content();
    }
    if (node.height_free || (node.height_kind_free && !k.room.height.is_definite()))
      k.room.height = AvailableSpace::max_content();
    return k;
  };
  CacheEntry ask{};
  // Which sides of the answer the caller will use. A layout needs both, since its result becomes
  // the node's size.
  const std::uint8_t reads = in.perform || both_sides_ ? std::uint8_t{BothSides} : in.reads;
  if (!in.perform) {
    const Key k = key_of(n);
    // An unset value is stored as 0, so the bits in `set` are what keep "unknown" apart from a
    // true zero.
    ask.known = {in.known.width.value_or(0), in.known.height.value_or(0)};
    ask.parent = {in.parent.width.value_or(0), in.parent.height.value_or(0)};
    ask.room = {k.room.width.value, k.room.height.value};
    ask.set = static_cast<std::uint8_t>((in.known.width ? CacheEntry::KnownWidth : 0) |
                                        (in.known.height ? CacheEntry::KnownHeight : 0) |
                                        (in.parent.width ? CacheEntry::ParentWidth : 0) |
                                        (in.parent.height ? CacheEntry::ParentHeight : 0) |
                                        (k.content_only ? CacheEntry::ContentOnly : 0));
    ask.room_width = k.room.width.kind;
    ask.room_height = k.room.height.kind;
  }
  if (!in.perform && n.cache_len > 0) {
    const bool by_parent = n.style.uses_parent_size;
    // Masks out the two parent bits when the node resolves nothing against its parent; otherwise a
    // parent that is known and one that is not would miss each other's answers.
    const std::uint8_t compared =
        by_parent ? 0xff : ~(CacheEntry::ParentWidth | CacheEntry::ParentHeight) & 0xff;
    const CacheBlock& block = cache_blocks_[n.cache];
    for (std::uint8_t i = 0; i < n.cache_len; ++i) {
      const CacheEntry& e = block.entry[i];
      if (((e.set ^ ask.set) & compared) == 0 && e.known == ask.known &&
          (!by_parent || e.parent == ask.parent) && e.room == ask.room &&
          e.room_width == ask.room_width && e.room_height == ask.room_height &&
          (e.sides & reads) == reads) {
        return e.result;
      }
    }
  }
  const NodeStyle& s = n.style;
  // Fractions of padding resolve against the parent's width on all four edges, top and bottom
  // included. Borders are plain pixels.
  OptPx pw = in.parent.width;
  Edges<Pixels> pb{resolve_or_zero(s.padding().top, pw) + s.border.top,
                   resolve_or_zero(s.padding().right, pw) + s.border.right,
                   resolve_or_zero(s.padding().bottom, pw) + s.border.bottom,
                   resolve_or_zero(s.padding().left, pw) + s.border.left};
  Pixels pb_w = pb.left + pb.right, pb_h = pb.top + pb.bottom;

  Size<OptPx> style_size{resolve(s.size().width, in.parent.width),
                         resolve(s.size().height, in.parent.height)};
  Size<OptPx> mn{resolve(s.min_size().width, in.parent.width),
                 resolve(s.min_size().height, in.parent.height)};
  Size<OptPx> mx{resolve(s.max_size().width, in.parent.width),
                 resolve(s.max_size().height, in.parent.height)};
  // Fills in the missing side before any clamping: ratio 2 with a width of 100 gives a height of
  // 50. The check for a ratio above 0 also avoids dividing by zero.
  if (s.aspect_ratio() && *s.aspect_ratio() > 0) {
    if (style_size.width && !style_size.height)
      style_size.height = *style_size.width / *s.aspect_ratio();
    if (style_size.height && !style_size.width)
      style_size.width = *style_size.height * *s.aspect_ratio();
  }
  Size<OptPx> known = in.known;
  // A size handed down by the parent wins over the style and is not clamped here. For the content
  // alone, the style's own sizes are left out.
  if (!in.content_only) {
    if (!known.width && style_size.width)
      known.width = clamp_px(*style_size.width, mn.width, mx.width);
    if (!known.height && style_size.height)
      known.height = clamp_px(*style_size.height, mn.height, mx.height);
  }
  // Covers a side that came from the parent rather than the style: known width 60 with ratio 2
  // gives height 30. Sides already settled above are not changed.
  if (s.aspect_ratio() && *s.aspect_ratio() > 0 && !in.content_only) {
    if (known.width && !known.height) known.height = *known.width / *s.aspect_ratio();
    if (known.height && !known.width) known.width = *known.height * *s.aspect_ratio();
  }
  // Border-box sizing: a box is never smaller than its padding and borders.
  if (known.width) known.width = std::max(*known.width, pb_w);
  if (known.height) known.height = std::max(*known.height, pb_h);

  Size<> result;
  std::uint8_t sides = reads;
  if (!in.perform && known.width && known.height) {
    // Both sides are fixed, so the box's size does not depend on its content: a measure
    // need not lay the subtree out (nested rows ask this of a child again and again; the
    // children are placed when this node is).
    result = {*known.width, *known.height};
    // Nothing was left out to get here, so the entry may answer asks for either side.
    sides = BothSides;
  } else if (n.measure >= 0) {
    sides = BothSides;
    result = compute_leaf(n, in, known, pb);
    // Taken again, as the callback may have added nodes and moved the storage under `n`.
    Node& leaf = nodes_[id];
    if (in.perform) leaf.size = result;
  } else if (s.display == Display::Grid) {
    result = compute_grid(id, in, known, pb, sides);
  } else {
    result = compute_flex(id, in, known, pb, sides);
  }
  // A fresh reference again, because the calls above can reach measure callbacks that move nodes_.
  Node& done = nodes_[id];
  if (!in.perform) {
    // A node gets its block at its first measure. Blocks left from before a clear() are handed out
    // again before new ones are added.
    if (done.cache == no_cache) {
      if (cache_blocks_used_ == cache_blocks_.size()) cache_blocks_.emplace_back();
      done.cache = cache_blocks_used_++;
    }
    ask.result = result;
    ask.sides = sides;
    std::construct_at(&cache_blocks_[done.cache].entry[done.cache_next], ask);
    // The entries form a ring: once all slots are full, the next answer overwrites the oldest.
    // cache_len stops at cache_slots, so the search above covers just the filled slots.
    done.cache_next = static_cast<std::uint8_t>((done.cache_next + 1) % cache_slots);
    done.cache_len = std::min<std::uint8_t>(cache_slots, done.cache_len + 1);
  }
  return result;
}

// Callbacks deal in content sizes: padding and borders come off before the call and go back on
// after it. With both sides known the callback is not run at all.
Size<> LayoutEngine::compute_leaf(Node& n, const Inputs& in, Size<OptPx> known, Edges<Pixels> pb) {
  const NodeStyle& s = n.style;
  Pixels pb_w = pb.left + pb.right, pb_h = pb.top + pb.bottom;
  if (known.width && known.height) return {*known.width, *known.height};
  Size<OptPx> mn{resolve(s.min_size().width, in.parent.width),
                 resolve(s.min_size().height, in.parent.height)};
  Size<OptPx> mx{resolve(s.max_size().width, in.parent.width),
                 resolve(s.max_size().height, in.parent.height)};
  Size<OptPx> content_known;
  if (known.width) content_known.width = *known.width - pb_w;
  if (known.height) content_known.height = *known.height - pb_h;
  Size<AvailableSpace> avail{shrink_by(in.available.width, pb_w),
                             shrink_by(in.available.height, pb_h)};
  // The maximum width has to limit the room too, or text would wrap for a wider box than it gets:
  // a maximum of 200 with 20 of padding measures at 180 or less.
  if (mx.width && avail.width.is_definite())
    avail.width.value = std::min(avail.width.value, std::max(0.0f, *mx.width - pb_w));
  std::int32_t index = n.measure;
  // `n` may move while the callback lays out more nodes; only locals are used after it.
  Size<> m = measures_[static_cast<std::size_t>(index)](content_known, avail, *window_, *app_);
  // Minimum and maximum apply to the border box, hence after padding is added, and only to a side
  // that was not already known.
  Pixels w = known.width ? *known.width : clamp_px(m.width + pb_w, mn.width, mx.width);
  Pixels h = known.height ? *known.height : clamp_px(m.height + pb_h, mn.height, mx.height);
  return {std::max(w, pb_w), std::max(h, pb_h)};
}

// Lays the in-flow children into equal columns, row by row in child order. `sides` comes in as
// what the caller reads and goes out as what was truly computed, which compute stores in the cache
// entry.
Size<> LayoutEngine::compute_grid(std::uint32_t id, const Inputs& in, Size<OptPx> known,
                                  Edges<Pixels> pb, std::uint8_t& sides) {
  // A copy, not a reference: measuring the cells below can move nodes_.
  const NodeStyle s = nodes_[id].style;
  const std::uint32_t first = nodes_[id].first_child;
  const std::uint32_t count = nodes_[id].child_count;
  const Pixels pb_w = pb.left + pb.right, pb_h = pb.top + pb.bottom;
  Size<OptPx> mn{resolve(s.min_size().width, in.parent.width),
                 resolve(s.min_size().height, in.parent.height)};
  Size<OptPx> mx{resolve(s.max_size().width, in.parent.width),
                 resolve(s.max_size().height, in.parent.height)};
  Size<OptPx> content;
  if (known.width) content.width = *known.width - pb_w;
  if (known.height) content.height = *known.height - pb_h;
  const AvailableSpace avail_w = content.width ? AvailableSpace::definite(*content.width)
                                               : shrink_by(in.available.width, pb_w);
  const AvailableSpace avail_h = content.height ? AvailableSpace::definite(*content.height)
                                                : shrink_by(in.available.height, pb_h);
  const std::uint32_t cols = std::max<std::uint16_t>(1, s.grid_columns);
  // A gap given as a fraction needs the content size and counts as zero while that is unknown.
  const Pixels col_gap = resolve_or_zero(s.gap().width, content.width);
  const Pixels row_gap = resolve_or_zero(s.gap().height, content.height);
  const Pixels gaps_w = col_gap * static_cast<Pixels>(cols - 1);

  struct Cell {
    std::uint32_t node;
    Edges<Pixels> margin;
    OptPx width, height;  // definite sizes of the item
    Size<OptPx> min, max;
    Align align;
    Pixels w = 0, h = 0;
  };
  SmallVec<Cell, 8> cells;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t c = children_[first + i];
    const NodeStyle& cs = nodes_[c].style;
    // Skipped here so that absolute children take up no cell; layout_absolute places them at the
    // end.
    if (cs.position == Position::Absolute) continue;
    Cell cell;
    cell.node = c;
    OptPx cw = content.width;
    cell.margin = resolve_edges(cs.margin(), cw);
    cell.width = resolve(cs.size().width, content.width);
    cell.height = resolve(cs.size().height, content.height);
    cell.min = {resolve(cs.min_size().width, content.width),
                resolve(cs.min_size().height, content.height)};
    cell.max = {resolve(cs.max_size().width, content.width),
                resolve(cs.max_size().height, content.height)};
    cell.align = cs.align_self().value_or(s.align_items);
    cells.push_back(cell);
  }

  // Equal columns: the room given, else as wide as the widest item needs.
  Pixels col_w;
  if (content.width) {
    // A content width of 320 with 3 columns and gaps of 10 leaves 300, so each column is 100. Gaps
    // wider than the content give columns of 0, not negative ones.
    col_w = std::max(0.0f, (*content.width - gaps_w) / static_cast<Pixels>(cols));
  } else if (avail_w.is_definite()) {
    col_w = std::max(0.0f, (avail_w.value - gaps_w) / static_cast<Pixels>(cols));
  } else {
    // Without a definite width each cell is asked for its width only, margins are added, and the
    // widest sets all the columns.
    Pixels widest = 0;
    for (const Cell& cell : cells) {
      Inputs ci;
      ci.parent = content;
      ci.available = {avail_w, AvailableSpace::max_content()};
      ci.reads = WidthSide;
      widest =
          std::max(widest, compute(cell.node, ci).width + cell.margin.left + cell.margin.right);
    }
    col_w = widest;
  }

  // The height returned is a filler 0, so `sides` must be cut to WidthSide here; otherwise the
  // cache would later serve that 0 as a real height.
  if (!in.perform && !known.height && !(sides & HeightSide)) {
    // The width alone is read: the rows' heights are not needed.
    sides = WidthSide;
    return {known.width ? *known.width
                        : std::max(clamp_px(col_w * static_cast<Pixels>(cols) + gaps_w + pb_w,
                                            mn.width, mx.width),
                                   pb_w),
            0};
  }

  sides = BothSides;

  // Rows as tall as their tallest item.
  const std::size_t rows = (cells.size() + cols - 1) / cols;
  SmallVec<Pixels, 8> row_h;
  for (std::size_t r = 0; r < rows; ++r) row_h.push_back(0);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    Cell& cell = cells[i];
    const Pixels room = std::max(0.0f, col_w - cell.margin.left - cell.margin.right);
    // A cell without a width of its own fills its column less its margins. Its height is then
    // measured at that final width, since wrapped content depends on it.
    cell.w = clamp_px(cell.width.value_or(room), cell.min.width, cell.max.width);
    Inputs ci;
    ci.known.width = cell.w;
    ci.known.height = cell.height;
    ci.parent = content;
    ci.available = {AvailableSpace::definite(cell.w), avail_h};
    ci.reads = HeightSide;
    cell.h = clamp_px(compute(cell.node, ci).height, cell.min.height, cell.max.height);
    Pixels& rh = row_h[i / cols];
    rh = std::max(rh, cell.h + cell.margin.top + cell.margin.bottom);
  }
  Pixels inner_h = rows > 0 ? row_gap * static_cast<Pixels>(rows - 1) : 0;
  for (Pixels h : row_h) inner_h += h;

  Size<> size;
  size.width =
      known.width ? *known.width
                  : clamp_px(col_w * static_cast<Pixels>(cols) + gaps_w + pb_w, mn.width, mx.width);
  size.height = known.height ? *known.height : clamp_px(inner_h + pb_h, mn.height, mx.height);
  size.width = std::max(size.width, pb_w);
  size.height = std::max(size.height, pb_h);
  // Placing starts only here, so a plain measure never writes to the nodes.
  if (!in.perform) return size;

  Pixels y = pb.top;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t i = r * cols; i < std::min(cells.size(), (r + 1) * cols); ++i) {
      Cell& cell = cells[i];
      const Pixels room_h = std::max(0.0f, row_h[r] - cell.margin.top - cell.margin.bottom);
      Pixels off = 0;
      // Stretching applies only to a cell without a definite height. Start, and a stretched cell,
      // keep the offset at 0.
      if (cell.align == Align::Stretch && !cell.height) {
        cell.h = clamp_px(room_h, cell.min.height, cell.max.height);
      } else if (cell.align == Align::Center) {
        off = (room_h - cell.h) / 2;
      } else if (cell.align == Align::End) {
        off = room_h - cell.h;
      }
      // Both sides are handed down as known, so the child is laid out at exactly the size chosen
      // here.
      Inputs ci;
      ci.known = {cell.w, cell.h};
      ci.parent = content;
      ci.available = {AvailableSpace::definite(cell.w), AvailableSpace::definite(cell.h)};
      ci.perform = true;
      compute(cell.node, ci);
      // Column and row come from the index: cell 4 of 3 columns is in column 1, so with columns of
      // 100 and gaps of 10 it starts 110 past the padding, plus its margin.
      const Pixels x =
          pb.left + static_cast<Pixels>(i - r * cols) * (col_w + col_gap) + cell.margin.left;
      nodes_[cell.node].location = {x, y + cell.margin.top + off};
    }
    y += row_h[r] + row_gap;
  }
  nodes_[id].size = size;
  // Comes last because insets and fractions of absolute children resolve against the final size.
  layout_absolute(id, size);
  return size;
}

// Places the absolute children of a node whose size is final. Each is measured first and then laid
// out at the measured size, because right and bottom insets need that size to find the origin.
void LayoutEngine::layout_absolute(std::uint32_t id, Size<> size) {
  const Node& parent = nodes_[id];
  const NodeStyle& ps = parent.style;
  const std::uint32_t first = parent.first_child, count = parent.child_count;
  const Edges<Pixels> border = ps.border;
  // The containing block is the padding box.
  Size<Pixels> cb{std::max(0.0f, size.width - border.left - border.right),
                  std::max(0.0f, size.height - border.top - border.bottom)};
  OptPx cbw = cb.width, cbh = cb.height;
  const Edges<Pixels> padding = resolve_edges(ps.padding(), cbw);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t c = children_[first + i];
    const NodeStyle& cs = nodes_[c].style;  // read only before compute() below
    if (cs.position != Position::Absolute) continue;
    OptPx left = resolve(cs.inset().left, cbw), right = resolve(cs.inset().right, cbw);
    OptPx top = resolve(cs.inset().top, cbh), bottom = resolve(cs.inset().bottom, cbh);
    const Edges<Pixels> m = resolve_edges(cs.margin(), cbw);
    Size<OptPx> mn{resolve(cs.min_size().width, cbw), resolve(cs.min_size().height, cbh)};
    Size<OptPx> mx{resolve(cs.max_size().width, cbw), resolve(cs.max_size().height, cbh)};
    OptPx w = resolve(cs.size().width, cbw), h = resolve(cs.size().height, cbh);
    // Opposite insets stretch an unsized box between them: 200 wide with left 10 and right 20
    // gives 170 before margins. An explicit size takes precedence over this.
    if (!w && left && right) w = std::max(0.0f, cb.width - *left - *right - m.left - m.right);
    if (!h && top && bottom) h = std::max(0.0f, cb.height - *top - *bottom - m.top - m.bottom);
    if (w) w = clamp_px(*w, mn.width, mx.width);
    if (h) h = clamp_px(*h, mn.height, mx.height);
    Inputs ci;
    ci.known = {w, h};
    ci.parent = {cbw, cbh};
    ci.available = {
        AvailableSpace::definite(
            std::max(0.0f, cb.width - left.value_or(0) - right.value_or(0) - m.left - m.right)),
        AvailableSpace::definite(
            std::max(0.0f, cb.height - top.value_or(0) - bottom.value_or(0) - m.top - m.bottom))};
    Size<> measured = compute(c, ci);
    // The measured size becomes the known one, so the layout pass cannot arrive at another size
    // than the one used for the position.
    ci.known = {measured.width, measured.height};
    ci.available = {AvailableSpace::definite(measured.width),
                    AvailableSpace::definite(measured.height)};
    ci.perform = true;
    compute(c, ci);
    // Left wins when both insets are set. With neither, the box goes to the corner of the parent's
    // content area. Insets count from inside the border, so it is added to reach the border box
    // that locations are relative to.
    Pixels x = left    ? border.left + *left + m.left
               : right ? size.width - border.right - *right - measured.width - m.right
                       : border.left + padding.left + m.left;
    Pixels y = top      ? border.top + *top + m.top
               : bottom ? size.height - border.bottom - *bottom - measured.height - m.bottom
                        : border.top + padding.top + m.top;
    nodes_[c].location = {x, y};
  }
}

}  // namespace gui
