#include "gui/layout.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "gui/executor.h"
#include "gui/small_vec.h"

namespace gui {

namespace {

using OptPx = std::optional<Pixels>;

Length resolve_rems(Length l, Pixels rem) {
  if (l.kind == Length::Kind::Rems) return px(l.value * rem);
  return l;
}

OptPx resolve(Length l, OptPx parent) {
  switch (l.kind) {
    case Length::Kind::Px:
      return l.value;
    case Length::Kind::Fraction:
      if (parent) return l.value * *parent;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

Pixels resolve_or_zero(Length l, OptPx parent) {
  return resolve(l, parent).value_or(0);
}

// Margins and padding: a fraction of each side is of the containing width.
Edges<Pixels> resolve_edges(const Edges<Length>& e, OptPx width) {
  return {resolve_or_zero(e.top, width), resolve_or_zero(e.right, width),
          resolve_or_zero(e.bottom, width), resolve_or_zero(e.left, width)};
}

Pixels clamp_px(Pixels v, OptPx mn, OptPx mx) {
  if (mx) v = std::min(v, *mx);
  if (mn) v = std::max(v, *mn);
  return v;
}

template <class T>
T& main_of(Size<T>& s, bool row) {
  return row ? s.width : s.height;
}
template <class T>
T& cross_of(Size<T>& s, bool row) {
  return row ? s.height : s.width;
}
template <class T>
const T& main_of(const Size<T>& s, bool row) {
  return row ? s.width : s.height;
}
template <class T>
const T& cross_of(const Size<T>& s, bool row) {
  return row ? s.height : s.width;
}

// Start and end of an axis out of edges.
template <class T>
T start_of(const Edges<T>& e, bool horizontal) {
  return horizontal ? e.left : e.top;
}
template <class T>
T end_of(const Edges<T>& e, bool horizontal) {
  return horizontal ? e.right : e.bottom;
}
template <class T>
T& start_of(Edges<T>& e, bool horizontal) {
  return horizontal ? e.left : e.top;
}
template <class T>
T& end_of(Edges<T>& e, bool horizontal) {
  return horizontal ? e.right : e.bottom;
}

AvailableSpace shrink_by(AvailableSpace a, Pixels d) {
  if (a.is_definite()) return AvailableSpace::definite(std::max(0.0f, a.value - d));
  return a;
}

bool same(const OptPx& a, const OptPx& b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

}  // namespace

struct LayoutEngine::Item {
  std::uint32_t node;
  Edges<Pixels> margin;
  Edges<bool> margin_auto;
  Size<OptPx> size, min, max;
  Align align;
  Pixels base = 0;
  Pixels min_main = 0;
  bool min_known = false;
  OptPx max_main;
  Pixels hypothetical = 0;
  Pixels target = 0;
  Pixels cross = 0;
  bool frozen = false;
  Pixels violation = 0;
  bool stretch = false;
  Pixels main_pos = 0, cross_pos = 0;
};

void LayoutEngine::clear() {
  nodes_.clear();
  children_.clear();
  measures_.clear();
}

std::uint32_t LayoutEngine::add_node(const Style& s, Pixels rem) {
  Node n;
  NodeStyle& ns = n.style;
  ns.display = s.display;
  ns.position = s.position;
  ns.direction = s.flex_direction;
  ns.wrap = s.flex_wrap;
  ns.grid_columns = std::max<std::uint16_t>(1, s.grid_columns);
  ns.align_items = s.align_items;
  ns.align_self = s.align_self;
  ns.justify = s.justify_content;
  ns.grow = s.flex_grow;
  ns.shrink = s.flex_shrink;
  ns.basis = resolve_rems(s.flex_basis, rem);
  auto size = [rem](Size<Length> v) {
    return Size<Length>{resolve_rems(v.width, rem), resolve_rems(v.height, rem)};
  };
  auto edges = [rem](Edges<Length> e) {
    return Edges<Length>{resolve_rems(e.top, rem), resolve_rems(e.right, rem),
                         resolve_rems(e.bottom, rem), resolve_rems(e.left, rem)};
  };
  ns.size = size(s.size);
  ns.min_size = size(s.min_size);
  ns.max_size = size(s.max_size);
  ns.margin = edges(s.margin);
  ns.padding = edges(s.padding);
  ns.inset = edges(s.inset);
  ns.border = s.border_widths;
  ns.gap = size(s.gap);
  ns.aspect_ratio = s.aspect_ratio;
  ns.overflow = s.overflow;
  nodes_.push_back(n);
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

LayoutId LayoutEngine::request_layout(const Style& style, Pixels rem,
                                      std::span<const LayoutId> children) {
  std::uint32_t id = add_node(style, rem);
  Node& n = nodes_[id];
  n.first_child = static_cast<std::uint32_t>(children_.size());
  n.child_count = static_cast<std::uint32_t>(children.size());
  for (LayoutId c : children) {
    children_.push_back(c.value);
    nodes_[c.value].parent = id;
  }
  return {id};
}

LayoutId LayoutEngine::request_measured_layout(const Style& style, Pixels rem, MeasureFn measure) {
  std::uint32_t id = add_node(style, rem);
  nodes_[id].measure = static_cast<std::int32_t>(measures_.size());
  measures_.push_back(std::move(measure));
  return {id};
}

void LayoutEngine::compute_layout(LayoutId root, Size<AvailableSpace> available, Window& window,
                                  App& app) {
  if (root.value >= nodes_.size()) detail::fatal("layout of an unknown node");
  Window* outer_window = std::exchange(window_, &window);
  App* outer_app = std::exchange(app_, &app);
  Inputs in;
  in.available = available;
  if (available.width.is_definite()) in.parent.width = available.width.value;
  if (available.height.is_definite()) in.parent.height = available.height.value;
  // The root fills the room unless its style sizes it, like a page's root element.
  const NodeStyle& s = nodes_[root.value].style;
  if (s.size.width.is_auto() && available.width.is_definite())
    in.known.width = available.width.value;
  if (s.size.height.is_auto() && available.height.is_definite())
    in.known.height = available.height.value;
  in.perform = true;
  compute(root.value, in);
  nodes_[root.value].location = {};
  window_ = outer_window;
  app_ = outer_app;
}

Bounds<Pixels> LayoutEngine::layout_bounds(LayoutId id) const {
  const Node* n = &nodes_.at(id.value);
  Bounds<Pixels> b{n->location, n->size};
  for (std::uint32_t p = n->parent; p != UINT32_MAX; p = nodes_[p].parent) {
    b.origin = b.origin + nodes_[p].location;
  }
  return b;
}

Size<> LayoutEngine::compute(std::uint32_t id, const Inputs& in) {
  Node& n = nodes_[id];
  if (!in.perform) {
    for (std::uint8_t i = 0; i < n.cache_len; ++i) {
      const CacheEntry& e = n.cache[i];
      if (same(e.known.width, in.known.width) && same(e.known.height, in.known.height) &&
          same(e.parent.width, in.parent.width) && same(e.parent.height, in.parent.height) &&
          e.available == in.available && e.content_only == in.content_only) {
        return e.result;
      }
    }
  }
  const NodeStyle& s = n.style;
  OptPx pw = in.parent.width;
  Edges<Pixels> pb{resolve_or_zero(s.padding.top, pw) + s.border.top,
                   resolve_or_zero(s.padding.right, pw) + s.border.right,
                   resolve_or_zero(s.padding.bottom, pw) + s.border.bottom,
                   resolve_or_zero(s.padding.left, pw) + s.border.left};
  Pixels pb_w = pb.left + pb.right, pb_h = pb.top + pb.bottom;

  Size<OptPx> style_size{resolve(s.size.width, in.parent.width),
                         resolve(s.size.height, in.parent.height)};
  Size<OptPx> mn{resolve(s.min_size.width, in.parent.width),
                 resolve(s.min_size.height, in.parent.height)};
  Size<OptPx> mx{resolve(s.max_size.width, in.parent.width),
                 resolve(s.max_size.height, in.parent.height)};
  if (s.aspect_ratio && *s.aspect_ratio > 0) {
    if (style_size.width && !style_size.height)
      style_size.height = *style_size.width / *s.aspect_ratio;
    if (style_size.height && !style_size.width)
      style_size.width = *style_size.height * *s.aspect_ratio;
  }
  Size<OptPx> known = in.known;
  if (!in.content_only) {
    if (!known.width && style_size.width)
      known.width = clamp_px(*style_size.width, mn.width, mx.width);
    if (!known.height && style_size.height)
      known.height = clamp_px(*style_size.height, mn.height, mx.height);
  }
  if (s.aspect_ratio && *s.aspect_ratio > 0 && !in.content_only) {
    if (known.width && !known.height) known.height = *known.width / *s.aspect_ratio;
    if (known.height && !known.width) known.width = *known.height * *s.aspect_ratio;
  }
  // Border-box sizing: a box is never smaller than its padding and borders.
  if (known.width) known.width = std::max(*known.width, pb_w);
  if (known.height) known.height = std::max(*known.height, pb_h);

  Size<> result;
  if (n.measure >= 0) {
    result = compute_leaf(n, in, known, pb);
    Node& leaf = nodes_[id];
    if (in.perform) leaf.size = result;
  } else if (s.display == Display::Grid) {
    result = compute_grid(id, in, known, pb);
  } else {
    result = compute_flex(id, in, known, pb);
  }
  Node& done = nodes_[id];
  if (!in.perform) {
    CacheEntry& e = done.cache[done.cache_next];
    e = {in.known, in.parent, in.available, in.content_only, result};
    done.cache_next = static_cast<std::uint8_t>((done.cache_next + 1) % 4);
    done.cache_len = std::min<std::uint8_t>(4, done.cache_len + 1);
  }
  return result;
}

Size<> LayoutEngine::compute_leaf(Node& n, const Inputs& in, Size<OptPx> known, Edges<Pixels> pb) {
  const NodeStyle& s = n.style;
  Pixels pb_w = pb.left + pb.right, pb_h = pb.top + pb.bottom;
  if (known.width && known.height) return {*known.width, *known.height};
  Size<OptPx> mn{resolve(s.min_size.width, in.parent.width),
                 resolve(s.min_size.height, in.parent.height)};
  Size<OptPx> mx{resolve(s.max_size.width, in.parent.width),
                 resolve(s.max_size.height, in.parent.height)};
  Size<OptPx> content_known;
  if (known.width) content_known.width = *known.width - pb_w;
  if (known.height) content_known.height = *known.height - pb_h;
  Size<AvailableSpace> avail{shrink_by(in.available.width, pb_w),
                             shrink_by(in.available.height, pb_h)};
  if (mx.width && avail.width.is_definite())
    avail.width.value = std::min(avail.width.value, std::max(0.0f, *mx.width - pb_w));
  std::int32_t index = n.measure;
  // `n` may move while the callback lays out more nodes; only locals are used after it.
  Size<> m = measures_[static_cast<std::size_t>(index)](content_known, avail, *window_, *app_);
  Pixels w = known.width ? *known.width : clamp_px(m.width + pb_w, mn.width, mx.width);
  Pixels h = known.height ? *known.height : clamp_px(m.height + pb_h, mn.height, mx.height);
  return {std::max(w, pb_w), std::max(h, pb_h)};
}

Size<> LayoutEngine::compute_flex(std::uint32_t id, const Inputs& in, Size<OptPx> known,
                                  Edges<Pixels> pb) {
  // Copy what we need: computing children may not move nodes_, but keep the code honest.
  const NodeStyle s = nodes_[id].style;
  const std::uint32_t first = nodes_[id].first_child;
  const std::uint32_t count = nodes_[id].child_count;
  const bool block = s.display == Display::Block;
  const bool row = !block && s.direction == FlexDirection::Row;
  Pixels pb_w = pb.left + pb.right, pb_h = pb.top + pb.bottom;
  Size<Pixels> pb_size{pb_w, pb_h};

  Size<OptPx> mn{resolve(s.min_size.width, in.parent.width),
                 resolve(s.min_size.height, in.parent.height)};
  Size<OptPx> mx{resolve(s.max_size.width, in.parent.width),
                 resolve(s.max_size.height, in.parent.height)};

  Size<OptPx> content;
  if (known.width) content.width = *known.width - pb_w;
  if (known.height) content.height = *known.height - pb_h;
  Size<AvailableSpace> avail{content.width ? AvailableSpace::definite(*content.width)
                                           : shrink_by(in.available.width, pb_w),
                             content.height ? AvailableSpace::definite(*content.height)
                                            : shrink_by(in.available.height, pb_h)};

  Pixels main_gap = resolve_or_zero(row ? s.gap.width : s.gap.height, main_of(content, row));
  if (block) main_gap = 0;
  const OptPx content_main = main_of(content, row);
  const OptPx content_cross = cross_of(content, row);
  const AvailableSpace avail_main = main_of(avail, row);
  const AvailableSpace avail_cross = cross_of(avail, row);
  const bool min_content_mode =
      !content_main && avail_main.kind == AvailableSpace::Kind::MinContent;

  SmallVec<Item, 8> items;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t c = children_[first + i];
    const NodeStyle& cs = nodes_[c].style;
    if (cs.position == Position::Absolute) continue;
    Item it;
    it.node = c;
    OptPx cw = content.width;
    it.margin = resolve_edges(cs.margin, cw);
    it.margin_auto = {cs.margin.top.is_auto(), cs.margin.right.is_auto(),
                      cs.margin.bottom.is_auto(), cs.margin.left.is_auto()};
    it.size = {resolve(cs.size.width, content.width), resolve(cs.size.height, content.height)};
    it.min = {resolve(cs.min_size.width, content.width),
              resolve(cs.min_size.height, content.height)};
    it.max = {resolve(cs.max_size.width, content.width),
              resolve(cs.max_size.height, content.height)};
    if (cs.aspect_ratio && *cs.aspect_ratio > 0) {
      if (it.size.width && !it.size.height) it.size.height = *it.size.width / *cs.aspect_ratio;
      if (it.size.height && !it.size.width) it.size.width = *it.size.height * *cs.aspect_ratio;
    }
    it.align = block ? Align::Stretch : cs.align_self.value_or(s.align_items);
    bool cross_auto_margin = row ? (it.margin_auto.top || it.margin_auto.bottom)
                                 : (it.margin_auto.left || it.margin_auto.right);
    it.stretch = it.align == Align::Stretch && !cross_auto_margin && !cross_of(it.size, row);
    it.max_main = main_of(it.max, row);
    items.push_back(it);
  }

  auto main_margins = [&](const Item& it) {
    return start_of(it.margin, row) + end_of(it.margin, row);
  };
  auto cross_margins = [&](const Item& it) {
    return start_of(it.margin, !row) + end_of(it.margin, !row);
  };
  // The cross size an item is measured with before its own cross size is known.
  auto known_cross_for = [&](const Item& it) -> OptPx {
    if (auto c = cross_of(it.size, row))
      return clamp_px(*c, cross_of(it.min, row), cross_of(it.max, row));
    if (it.stretch && content_cross) {
      return clamp_px(std::max(0.0f, *content_cross - cross_margins(it)), cross_of(it.min, row),
                      cross_of(it.max, row));
    }
    return std::nullopt;
  };
  auto measure_main = [&](const Item& it, AvailableSpace main_space, bool content_only = false) {
    Inputs ci;
    ci.content_only = content_only;
    cross_of(ci.known, row) = known_cross_for(it);
    ci.parent = content;
    main_of(ci.available, row) = main_space;
    cross_of(ci.available, row) = shrink_by(avail_cross, cross_margins(it));
    return main_of(compute(it.node, ci), row);
  };
  // The automatic minimum of a flex item: its min-content size, or 0 when it clips.
  auto ensure_min = [&](Item& it) {
    if (it.min_known) return;
    it.min_known = true;
    if (auto m = main_of(it.min, row)) {
      it.min_main = *m;
      return;
    }
    const NodeStyle& cs = nodes_[it.node].style;
    Overflow ov = row ? cs.overflow.x : cs.overflow.y;
    if (block || ov != Overflow::Visible) {
      it.min_main = 0;
      return;
    }
    // min(specified size, content size): the content measured without the item's own size.
    Pixels m = measure_main(it, AvailableSpace::min_content(), true);
    if (auto sz = main_of(it.size, row)) m = std::min(m, *sz);
    if (it.max_main) m = std::min(m, *it.max_main);
    it.min_main = m;
  };

  // Flex base sizes and hypothetical main sizes.
  for (Item& it : items) {
    const NodeStyle& cs = nodes_[it.node].style;
    OptPx basis;
    if (!block) basis = resolve(cs.basis, content_main);
    bool from_size = false;
    if (!basis) {
      basis = main_of(it.size, row);
      from_size = basis.has_value();
    }
    if (basis) {
      it.base = *basis;
      // The automatic minimum never exceeds the item's own size, so a basis that is that
      // size needs it only when the line shrinks (below).
      if (!from_size) ensure_min(it);
    } else {
      it.base = measure_main(
          it, min_content_mode ? AvailableSpace::min_content() : AvailableSpace::max_content());
    }
    Pixels lo = it.min_known ? it.min_main : (main_of(it.min, row) ? *main_of(it.min, row) : 0.0f);
    it.hypothetical = std::max(0.0f, clamp_px(it.base, lo, it.max_main));
  }

  // Lines: one, unless the container wraps and a line fills up (row gaps between lines).
  struct Line {
    std::size_t begin, end;
    Pixels cross = 0;
    Pixels cross_pos = 0;
  };
  SmallVec<Line, 2> lines;
  const bool wraps = s.wrap && !block;
  // As plain values: GCC 12 cannot follow an optional through the branches below.
  const bool has_wrap_limit = content_main.has_value() || avail_main.is_definite();
  const Pixels wrap_limit = content_main ? *content_main : avail_main.value;
  if (wraps && !items.empty() && (has_wrap_limit || min_content_mode)) {
    std::size_t begin = 0;
    Pixels used = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Pixels w = items[i].hypothetical + main_margins(items[i]);
      // A little slack: sizes that were measured to fit exactly must not wrap.
      if (i > begin && (min_content_mode || used + main_gap + w > wrap_limit + 0.01f)) {
        lines.push_back({begin, i});
        begin = i;
        used = w;
      } else {
        used += (i > begin ? main_gap : 0) + w;
      }
    }
    lines.push_back({begin, items.size()});
  } else {
    lines.push_back({0, items.size()});
  }
  const bool multi_line = lines.size() > 1;
  const Pixels cross_gap =
      multi_line ? resolve_or_zero(row ? s.gap.height : s.gap.width, cross_of(content, row)) : 0;
  auto line_gaps = [&](const Line& l) {
    return l.end > l.begin ? main_gap * static_cast<Pixels>(l.end - l.begin - 1) : 0;
  };

  Pixels line_main;
  if (content_main) {
    line_main = *content_main;
  } else if (multi_line) {
    // Lines broke at the room given, so the container takes all of it; measured for its
    // min-content size (an item a line), it is as wide as its widest item.
    Pixels widest = 0;
    for (const Item& it : items) widest = std::max(widest, it.hypothetical + main_margins(it));
    OptPx cmin = main_of(mn, row), cmax = main_of(mx, row);
    Pixels pbm = main_of(pb_size, row);
    line_main = std::max(0.0f, clamp_px(has_wrap_limit && !min_content_mode ? wrap_limit : widest,
                                        cmin ? OptPx(*cmin - pbm) : std::nullopt,
                                        cmax ? OptPx(*cmax - pbm) : std::nullopt));
  } else {
    const Pixels gaps = line_gaps(lines[0]);
    Pixels sum_hyp = gaps;
    for (const Item& it : items) sum_hyp += it.hypothetical + main_margins(it);
    line_main = sum_hyp;
    if (avail_main.is_definite() && sum_hyp > avail_main.value && !block) {
      // Fit-content: the room given, but never below the items' minimum contributions.
      Pixels min_sum = gaps;
      for (Item& it : items) {
        ensure_min(it);
        min_sum += it.min_main + main_margins(it);
      }
      line_main = std::max(min_sum, avail_main.value);
    }
    OptPx cmin = main_of(mn, row), cmax = main_of(mx, row);
    Pixels pbm = main_of(pb_size, row);
    line_main = clamp_px(line_main, cmin ? OptPx(*cmin - pbm) : std::nullopt,
                         cmax ? OptPx(*cmax - pbm) : std::nullopt);
    line_main = std::max(0.0f, line_main);
  }

  // Resolve the flexible lengths of each line (the freeze loop).
  for (const Line& line : lines) {
    auto line_items = std::span<Item>(items.data() + line.begin, line.end - line.begin);
    const Pixels gaps = line_gaps(line);
    if (block) {
      for (Item& it : line_items) it.target = it.hypothetical;
      continue;
    }
    Pixels sum_hyp = gaps;
    for (const Item& it : line_items) sum_hyp += it.hypothetical + main_margins(it);
    const bool growing = sum_hyp < line_main;
    if (!growing) {
      for (Item& it : line_items) {
        ensure_min(it);
        it.hypothetical = std::max(0.0f, clamp_px(it.base, it.min_main, it.max_main));
      }
    }
    for (Item& it : line_items) {
      const NodeStyle& cs = nodes_[it.node].style;
      float factor = growing ? cs.grow : cs.shrink;
      it.frozen = factor == 0 || (growing && it.base > it.hypothetical) ||
                  (!growing && it.base < it.hypothetical);
      it.target = it.hypothetical;
    }
    auto free_space = [&] {
      Pixels used = gaps;
      for (const Item& it : line_items)
        used += (it.frozen ? it.target : it.base) + main_margins(it);
      return line_main - used;
    };
    const Pixels initial_free = free_space();
    for (std::size_t round = 0; round <= line_items.size(); ++round) {
      bool any_unfrozen = false;
      float sum_factors = 0, sum_scaled = 0;
      for (const Item& it : line_items) {
        if (it.frozen) continue;
        any_unfrozen = true;
        const NodeStyle& cs = nodes_[it.node].style;
        sum_factors += growing ? cs.grow : cs.shrink;
        sum_scaled += cs.shrink * it.base;
      }
      if (!any_unfrozen) break;
      Pixels remaining = free_space();
      if (sum_factors < 1) {
        Pixels scaled = initial_free * sum_factors;
        if (std::fabs(scaled) < std::fabs(remaining)) remaining = scaled;
      }
      Pixels total_violation = 0;
      for (Item& it : line_items) {
        if (it.frozen) continue;
        const NodeStyle& cs = nodes_[it.node].style;
        Pixels t = it.base;
        if (remaining != 0) {
          if (growing) {
            t = it.base + remaining * cs.grow / sum_factors;
          } else if (sum_scaled > 0) {
            t = it.base - std::fabs(remaining) * (cs.shrink * it.base) / sum_scaled;
          }
        }
        Pixels clamped = std::max(0.0f, clamp_px(t, it.min_main, it.max_main));
        it.violation = clamped - t;
        total_violation += it.violation;
        it.target = clamped;
      }
      for (Item& it : line_items) {
        if (it.frozen) continue;
        if (total_violation == 0 || (total_violation > 0 && it.violation > 0) ||
            (total_violation < 0 && it.violation < 0)) {
          it.frozen = true;
        }
      }
    }
  }

  // Cross sizes. Stretched items of several lines take their line's size, known only below.
  for (Item& it : items) {
    OptPx c = multi_line ? (cross_of(it.size, row) ? known_cross_for(it) : std::nullopt)
                         : known_cross_for(it);
    if (c) {
      it.cross = *c;
    } else {
      Inputs ci;
      main_of(ci.known, row) = it.target;
      ci.parent = content;
      main_of(ci.available, row) = AvailableSpace::definite(it.target);
      cross_of(ci.available, row) = shrink_by(avail_cross, cross_margins(it));
      it.cross = cross_of(compute(it.node, ci), row);
    }
  }
  for (Line& line : lines) {
    line.cross = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      line.cross = std::max(line.cross, items[i].cross + cross_margins(items[i]));
    }
  }
  Pixels inner_cross_content;
  if (!multi_line) {
    if (content_cross) {
      lines[0].cross = *content_cross;
    } else {
      OptPx cmin = cross_of(mn, row), cmax = cross_of(mx, row);
      Pixels pbc = cross_of(pb_size, row);
      lines[0].cross =
          std::max(0.0f, clamp_px(lines[0].cross, cmin ? OptPx(*cmin - pbc) : std::nullopt,
                                  cmax ? OptPx(*cmax - pbc) : std::nullopt));
    }
    inner_cross_content = lines[0].cross;
  } else {
    inner_cross_content = cross_gap * static_cast<Pixels>(lines.size() - 1);
    for (const Line& line : lines) inner_cross_content += line.cross;
    // Lines stretch to fill a container of definite cross size.
    if (content_cross && *content_cross > inner_cross_content) {
      const Pixels extra =
          (*content_cross - inner_cross_content) / static_cast<Pixels>(lines.size());
      for (Line& line : lines) line.cross += extra;
    }
  }
  if (multi_line || !content_cross) {
    for (Line& line : lines) {
      for (std::size_t i = line.begin; i < line.end; ++i) {
        Item& it = items[i];
        if (it.stretch) {
          it.cross = clamp_px(std::max(0.0f, line.cross - cross_margins(it)), cross_of(it.min, row),
                              cross_of(it.max, row));
        }
      }
    }
  }

  Size<> size;
  {
    Pixels used_main = line_gaps(lines[0]);
    for (const Item& it : items) used_main += it.target + main_margins(it);
    Pixels inner_main = content_main ? *content_main : std::max(line_main, 0.0f);
    if (!content_main && block) inner_main = used_main;
    main_of(size, row) = known.width && row     ? *known.width
                         : known.height && !row ? *known.height
                                                : clamp_px(inner_main + main_of(pb_size, row),
                                                           main_of(mn, row), main_of(mx, row));
    cross_of(size, row) =
        row ? (known.height ? *known.height
                            : clamp_px(inner_cross_content + pb_h, mn.height, mx.height))
            : (known.width ? *known.width
                           : clamp_px(inner_cross_content + pb_w, mn.width, mx.width));
    size.width = std::max(size.width, pb_w);
    size.height = std::max(size.height, pb_h);
  }
  if (!in.perform) return size;

  const Pixels inner_main = main_of(size, row) - main_of(pb_size, row);
  const Pixels inner_cross = cross_of(size, row) - cross_of(pb_size, row);
  if (!multi_line) lines[0].cross = inner_cross;
  {
    Pixels at = start_of(pb, !row);
    for (Line& line : lines) {
      line.cross_pos = at;
      at += line.cross + cross_gap;
    }
  }
  for (const Line& line : lines) {
    // Main-axis placement: auto margins take the free space first, else justify-content.
    auto line_items = std::span<Item>(items.data() + line.begin, line.end - line.begin);
    Pixels used = line_gaps(line);
    for (const Item& it : line_items) used += it.target + main_margins(it);
    Pixels free = inner_main - used;
    std::size_t auto_margins = 0;
    for (const Item& it : line_items)
      auto_margins += start_of(it.margin_auto, row) + end_of(it.margin_auto, row);
    Pixels offset = 0, between = 0, auto_share = 0;
    const std::size_t n = line_items.size();
    if (auto_margins > 0) {
      auto_share = std::max(0.0f, free) / static_cast<Pixels>(auto_margins);
    } else if (n > 0) {
      switch (s.justify) {
        case Justify::Start:
          break;
        case Justify::End:
          offset = free;
          break;
        case Justify::Center:
          offset = free / 2;
          break;
        case Justify::SpaceBetween:
          if (free > 0 && n > 1) between = free / static_cast<Pixels>(n - 1);
          break;
        case Justify::SpaceAround:
          if (free > 0) {
            between = free / static_cast<Pixels>(n);
            offset = between / 2;
          } else {
            offset = free / 2;
          }
          break;
        case Justify::SpaceEvenly:
          if (free > 0) {
            between = free / static_cast<Pixels>(n + 1);
            offset = between;
          } else {
            offset = free / 2;
          }
          break;
      }
    }
    Pixels pos = start_of(pb, row) + offset;
    for (Item& it : line_items) {
      pos += start_of(it.margin, row) + (start_of(it.margin_auto, row) ? auto_share : 0);
      it.main_pos = pos;
      pos += it.target + end_of(it.margin, row) + (end_of(it.margin_auto, row) ? auto_share : 0) +
             main_gap + between;
    }
    // Cross-axis placement within the line.
    for (Item& it : line_items) {
      Pixels free_c = line.cross - it.cross - cross_margins(it);
      bool auto_s = start_of(it.margin_auto, !row), auto_e = end_of(it.margin_auto, !row);
      Pixels off = 0;
      if (auto_s || auto_e) {
        Pixels f = std::max(0.0f, free_c);
        off = auto_s && auto_e ? f / 2 : auto_s ? f : 0;
      } else {
        switch (it.align) {
          case Align::Start:
          case Align::Stretch:
            break;
          case Align::End:
            off = free_c;
            break;
          case Align::Center:
            off = free_c / 2;
            break;
        }
      }
      it.cross_pos = line.cross_pos + start_of(it.margin, !row) + off;
    }
  }
  for (Item& it : items) {
    Inputs ci;
    main_of(ci.known, row) = it.target;
    cross_of(ci.known, row) = it.cross;
    ci.parent = content;
    ci.available = {AvailableSpace::definite(row ? it.target : it.cross),
                    AvailableSpace::definite(row ? it.cross : it.target)};
    ci.perform = true;
    compute(it.node, ci);
    Node& cn = nodes_[it.node];
    cn.location = row ? Point<>{it.main_pos, it.cross_pos} : Point<>{it.cross_pos, it.main_pos};
  }
  nodes_[id].size = size;
  layout_absolute(id, size);
  return size;
}

Size<> LayoutEngine::compute_grid(std::uint32_t id, const Inputs& in, Size<OptPx> known,
                                  Edges<Pixels> pb) {
  const NodeStyle s = nodes_[id].style;
  const std::uint32_t first = nodes_[id].first_child;
  const std::uint32_t count = nodes_[id].child_count;
  const Pixels pb_w = pb.left + pb.right, pb_h = pb.top + pb.bottom;
  Size<OptPx> mn{resolve(s.min_size.width, in.parent.width),
                 resolve(s.min_size.height, in.parent.height)};
  Size<OptPx> mx{resolve(s.max_size.width, in.parent.width),
                 resolve(s.max_size.height, in.parent.height)};
  Size<OptPx> content;
  if (known.width) content.width = *known.width - pb_w;
  if (known.height) content.height = *known.height - pb_h;
  const AvailableSpace avail_w = content.width ? AvailableSpace::definite(*content.width)
                                               : shrink_by(in.available.width, pb_w);
  const AvailableSpace avail_h = content.height ? AvailableSpace::definite(*content.height)
                                                : shrink_by(in.available.height, pb_h);
  const std::uint32_t cols = std::max<std::uint16_t>(1, s.grid_columns);
  const Pixels col_gap = resolve_or_zero(s.gap.width, content.width);
  const Pixels row_gap = resolve_or_zero(s.gap.height, content.height);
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
    if (cs.position == Position::Absolute) continue;
    Cell cell;
    cell.node = c;
    OptPx cw = content.width;
    cell.margin = resolve_edges(cs.margin, cw);
    cell.width = resolve(cs.size.width, content.width);
    cell.height = resolve(cs.size.height, content.height);
    cell.min = {resolve(cs.min_size.width, content.width),
                resolve(cs.min_size.height, content.height)};
    cell.max = {resolve(cs.max_size.width, content.width),
                resolve(cs.max_size.height, content.height)};
    cell.align = cs.align_self.value_or(s.align_items);
    cells.push_back(cell);
  }

  // Equal columns: the room given, else as wide as the widest item needs.
  Pixels col_w;
  if (content.width) {
    col_w = std::max(0.0f, (*content.width - gaps_w) / static_cast<Pixels>(cols));
  } else if (avail_w.is_definite()) {
    col_w = std::max(0.0f, (avail_w.value - gaps_w) / static_cast<Pixels>(cols));
  } else {
    Pixels widest = 0;
    for (const Cell& cell : cells) {
      Inputs ci;
      ci.parent = content;
      ci.available = {avail_w, AvailableSpace::max_content()};
      widest =
          std::max(widest, compute(cell.node, ci).width + cell.margin.left + cell.margin.right);
    }
    col_w = widest;
  }

  // Rows as tall as their tallest item.
  const std::size_t rows = (cells.size() + cols - 1) / cols;
  SmallVec<Pixels, 8> row_h;
  for (std::size_t r = 0; r < rows; ++r) row_h.push_back(0);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    Cell& cell = cells[i];
    const Pixels room = std::max(0.0f, col_w - cell.margin.left - cell.margin.right);
    cell.w = clamp_px(cell.width.value_or(room), cell.min.width, cell.max.width);
    Inputs ci;
    ci.known.width = cell.w;
    ci.known.height = cell.height;
    ci.parent = content;
    ci.available = {AvailableSpace::definite(cell.w), avail_h};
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
  if (!in.perform) return size;

  Pixels y = pb.top;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t i = r * cols; i < std::min(cells.size(), (r + 1) * cols); ++i) {
      Cell& cell = cells[i];
      const Pixels room_h = std::max(0.0f, row_h[r] - cell.margin.top - cell.margin.bottom);
      Pixels off = 0;
      if (cell.align == Align::Stretch && !cell.height) {
        cell.h = clamp_px(room_h, cell.min.height, cell.max.height);
      } else if (cell.align == Align::Center) {
        off = (room_h - cell.h) / 2;
      } else if (cell.align == Align::End) {
        off = room_h - cell.h;
      }
      Inputs ci;
      ci.known = {cell.w, cell.h};
      ci.parent = content;
      ci.available = {AvailableSpace::definite(cell.w), AvailableSpace::definite(cell.h)};
      ci.perform = true;
      compute(cell.node, ci);
      const Pixels x =
          pb.left + static_cast<Pixels>(i - r * cols) * (col_w + col_gap) + cell.margin.left;
      nodes_[cell.node].location = {x, y + cell.margin.top + off};
    }
    y += row_h[r] + row_gap;
  }
  nodes_[id].size = size;
  layout_absolute(id, size);
  return size;
}

void LayoutEngine::layout_absolute(std::uint32_t id, Size<> size) {
  const Node& parent = nodes_[id];
  const NodeStyle& ps = parent.style;
  const std::uint32_t first = parent.first_child, count = parent.child_count;
  const Edges<Pixels> border = ps.border;
  // The containing block is the padding box.
  Size<Pixels> cb{std::max(0.0f, size.width - border.left - border.right),
                  std::max(0.0f, size.height - border.top - border.bottom)};
  OptPx cbw = cb.width, cbh = cb.height;
  const Edges<Pixels> padding = resolve_edges(ps.padding, cbw);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t c = children_[first + i];
    const NodeStyle& cs = nodes_[c].style;  // read only before compute() below
    if (cs.position != Position::Absolute) continue;
    OptPx left = resolve(cs.inset.left, cbw), right = resolve(cs.inset.right, cbw);
    OptPx top = resolve(cs.inset.top, cbh), bottom = resolve(cs.inset.bottom, cbh);
    const Edges<Pixels> m = resolve_edges(cs.margin, cbw);
    Size<OptPx> mn{resolve(cs.min_size.width, cbw), resolve(cs.min_size.height, cbh)};
    Size<OptPx> mx{resolve(cs.max_size.width, cbw), resolve(cs.max_size.height, cbh)};
    OptPx w = resolve(cs.size.width, cbw), h = resolve(cs.size.height, cbh);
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
    ci.known = {measured.width, measured.height};
    ci.available = {AvailableSpace::definite(measured.width),
                    AvailableSpace::definite(measured.height)};
    ci.perform = true;
    compute(c, ci);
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
