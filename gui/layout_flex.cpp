// One flex container laid out by the CSS steps, each a member of LayoutEngine::Flex in the
// order compute_flex runs them: items, base sizes, lines, flexible lengths, cross sizes, the
// container's size, then (when performing) placement and the children's own layouts.
// Block containers run the same steps as a column that neither grows nor shrinks.
#include <algorithm>
#include <cmath>
#include <span>

#include "gui/detail/layout_units.h"
#include "gui/layout.h"
#include "gui/small_vec.h"

namespace gui {

using namespace detail::layout;

namespace {

struct Item {
  std::uint32_t node;
  Edges<Pixels> margin;
  Edges<bool> margin_auto;
  Size<OptPx> size, min, max;
  Align align;
  Pixels base = 0;
  Pixels min_main = 0;
  bool min_known = false;
  // The automatic minimum takes part in the item's clamps (the steps that read it set this),
  // though it may not be measured yet: see clamp_main.
  bool min_counts = false;
  // The base is the content's size, measured.
  bool base_measured = false;
  // The automatic minimum is the content's (no min size of its own, not clipped, not in a
  // block): the one kind that is measured.
  bool min_from_content = false;
  OptPx max_main;
  Pixels hypothetical = 0;
  Pixels target = 0;
  Pixels cross = 0;
  bool frozen = false;
  Pixels violation = 0;
  bool stretch = false;
  Pixels main_pos = 0, cross_pos = 0;
};

struct Line {
  std::size_t begin, end;
  Pixels cross = 0;
  Pixels cross_pos = 0;
};

}  // namespace

// The steps are declared inline: each runs once per container, and the compiler folds them
// back into compute_flex as it did when they were one function.
class LayoutEngine::Flex {
 public:
  Flex(LayoutEngine& engine, std::uint32_t id, const Inputs& in, Size<OptPx> known,
       Edges<Pixels> pb);
  void collect_items();
  void base_sizes();
  void break_lines();
  void line_main_size();
  void resolve_flexible_lengths(const Line& line);
  void cross_sizes();
  Size<> container_size() const;
  void place_line(const Line& line, Pixels inner_main);
  void perform(Size<> size);

  std::span<Line> line_list() { return {lines_.data(), lines_.size()}; }

 private:
  Pixels main_margins(const Item& it) const {
    return start_of(it.margin, row_) + end_of(it.margin, row_);
  }
  Pixels cross_margins(const Item& it) const {
    return start_of(it.margin, !row_) + end_of(it.margin, !row_);
  }
  Pixels line_gaps(const Line& l) const {
    return l.end > l.begin ? main_gap_ * static_cast<Pixels>(l.end - l.begin - 1) : 0;
  }
  std::span<Item> items_of(const Line& l) {
    return std::span<Item>(items_.data() + l.begin, l.end - l.begin);
  }
  OptPx known_cross_for(const Item& it) const;
  Pixels measure_main(const Item& it, AvailableSpace main_space, bool content_only = false);
  void ensure_min(Item& it);
  OptPx min_cap(const Item& it) const;
  bool min_unmeasured(const Item& it) const;
  Pixels clamp_main(Item& it, Pixels t);

  LayoutEngine& e_;
  const std::uint32_t id_;
  const Size<OptPx> known_;
  const Edges<Pixels> pb_;
  // What the later steps read of the container's style, copied: a measure callback may lay
  // out more nodes, which moves nodes_.
  const bool wrap_;
  const Align align_items_;
  const Justify justify_;
  const bool block_;
  const bool row_;
  const Size<Pixels> pb_size_;
  Length cross_gap_length_;
  Size<OptPx> mn_, mx_;
  Size<OptPx> content_;
  Size<AvailableSpace> avail_;
  Pixels main_gap_ = 0;
  OptPx content_main_, content_cross_;
  AvailableSpace avail_main_, avail_cross_;
  bool min_content_mode_ = false;

  SmallVec<Item, 8> items_;
  SmallVec<Line, 2> lines_;
  // As plain values: GCC 12 cannot follow an optional through the branches of break_lines.
  bool has_wrap_limit_ = false;
  Pixels wrap_limit_ = 0;
  bool multi_line_ = false;
  Pixels cross_gap_ = 0;
  Pixels line_main_ = 0;
  Pixels inner_cross_content_ = 0;
};

LayoutEngine::Flex::Flex(LayoutEngine& engine, std::uint32_t id, const Inputs& in,
                         Size<OptPx> known, Edges<Pixels> pb)
    : e_(engine),
      id_(id),
      known_(known),
      pb_(pb),
      wrap_(engine.nodes_[id].style.wrap),
      align_items_(engine.nodes_[id].style.align_items),
      justify_(engine.nodes_[id].style.justify),
      block_(engine.nodes_[id].style.display == Display::Block),
      row_(!block_ && engine.nodes_[id].style.direction == FlexDirection::Row),
      pb_size_{pb.left + pb.right, pb.top + pb.bottom} {
  const NodeStyle& s = engine.nodes_[id].style;
  const Pixels pb_w = pb_size_.width, pb_h = pb_size_.height;
  mn_ = {resolve(s.min_size().width, in.parent.width),
         resolve(s.min_size().height, in.parent.height)};
  mx_ = {resolve(s.max_size().width, in.parent.width),
         resolve(s.max_size().height, in.parent.height)};
  if (known.width) content_.width = *known.width - pb_w;
  if (known.height) content_.height = *known.height - pb_h;
  avail_ = {content_.width ? AvailableSpace::definite(*content_.width)
                           : shrink_by(in.available.width, pb_w),
            content_.height ? AvailableSpace::definite(*content_.height)
                            : shrink_by(in.available.height, pb_h)};
  main_gap_ = resolve_or_zero(row_ ? s.gap().width : s.gap().height, main_of(content_, row_));
  cross_gap_length_ = row_ ? s.gap().height : s.gap().width;
  if (block_) main_gap_ = 0;
  content_main_ = main_of(content_, row_);
  content_cross_ = cross_of(content_, row_);
  avail_main_ = main_of(avail_, row_);
  avail_cross_ = cross_of(avail_, row_);
  min_content_mode_ = !content_main_ && avail_main_.kind == AvailableSpace::Kind::MinContent;
}

// The in-flow children with their resolved margins, sizes and alignment.
inline void LayoutEngine::Flex::collect_items() {
  const std::uint32_t first = e_.nodes_[id_].first_child;
  const std::uint32_t count = e_.nodes_[id_].child_count;
  items_.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t c = e_.children_[first + i];
    const NodeStyle& cs = e_.nodes_[c].style;
    if (cs.position == Position::Absolute) continue;
    Item it;
    it.node = c;
    OptPx cw = content_.width;
    it.margin = resolve_edges(cs.margin(), cw);
    it.margin_auto = {cs.margin().top.is_auto(), cs.margin().right.is_auto(),
                      cs.margin().bottom.is_auto(), cs.margin().left.is_auto()};
    it.size = {resolve(cs.size().width, content_.width),
               resolve(cs.size().height, content_.height)};
    it.min = {resolve(cs.min_size().width, content_.width),
              resolve(cs.min_size().height, content_.height)};
    it.max = {resolve(cs.max_size().width, content_.width),
              resolve(cs.max_size().height, content_.height)};
    if (cs.aspect_ratio() && *cs.aspect_ratio() > 0) {
      if (it.size.width && !it.size.height) it.size.height = *it.size.width / *cs.aspect_ratio();
      if (it.size.height && !it.size.width) it.size.width = *it.size.height * *cs.aspect_ratio();
    }
    it.align = block_ ? Align::Stretch : cs.align_self().value_or(align_items_);
    bool cross_auto_margin = row_ ? (it.margin_auto.top || it.margin_auto.bottom)
                                  : (it.margin_auto.left || it.margin_auto.right);
    it.stretch = it.align == Align::Stretch && !cross_auto_margin && !cross_of(it.size, row_);
    it.max_main = main_of(it.max, row_);
    it.min_from_content = !block_ && !main_of(it.min, row_) &&
                          (row_ ? cs.overflow.x : cs.overflow.y) == Overflow::Visible;
    items_.push_back(it);
  }
}

// The cross size an item is measured with before its own cross size is known.
OptPx LayoutEngine::Flex::known_cross_for(const Item& it) const {
  if (auto c = cross_of(it.size, row_))
    return clamp_px(*c, cross_of(it.min, row_), cross_of(it.max, row_));
  if (it.stretch && content_cross_) {
    return clamp_px(std::max(0.0f, *content_cross_ - cross_margins(it)), cross_of(it.min, row_),
                    cross_of(it.max, row_));
  }
  return std::nullopt;
}

Pixels LayoutEngine::Flex::measure_main(const Item& it, AvailableSpace main_space,
                                        bool content_only) {
  Inputs ci;
  ci.content_only = content_only;
  cross_of(ci.known, row_) = known_cross_for(it);
  ci.parent = content_;
  main_of(ci.available, row_) = main_space;
  cross_of(ci.available, row_) = shrink_by(avail_cross_, cross_margins(it));
  ci.reads = row_ ? WidthSide : HeightSide;
  return main_of(e_.compute(it.node, ci), row_);
}

// The automatic minimum of a flex item: its min-content size, or 0 when it clips.
void LayoutEngine::Flex::ensure_min(Item& it) {
  if (it.min_known) return;
  it.min_known = true;
  if (!it.min_from_content) {
    // Its own min size, or 0 when it clips or sits in a block.
    it.min_main = main_of(it.min, row_).value_or(0.0f);
    return;
  }
  // min(specified size, content size): the content measured without the item's own size,
  // and never above its max size or its content's own size.
  Pixels m = measure_main(it, AvailableSpace::min_content(), true);
  if (const OptPx cap = min_cap(it)) m = std::min(m, *cap);
  it.min_main = m;
}

// What the automatic minimum can never exceed, known without measuring it: the item's own
// size, its max size, and its base when that is its content's size (min-content never
// exceeds max-content, and a min-content base is that size itself).
inline OptPx LayoutEngine::Flex::min_cap(const Item& it) const {
  OptPx cap = main_of(it.size, row_);
  if (it.max_main) cap = cap ? std::min(*cap, *it.max_main) : *it.max_main;
  if (it.base_measured) cap = cap ? std::min(*cap, it.base) : it.base;
  return cap;
}

// Whether the item's automatic minimum is yet to be measured, and may be left so where its
// cap is enough (never when the engine is told to measure every one).
inline bool LayoutEngine::Flex::min_unmeasured(const Item& it) const {
  return !it.min_known && it.min_from_content && !e_.measure_every_minimum_;
}

// clamp_px(t, min, max) along the main axis. A minimum that needs measuring is measured only
// when it can bind: it never exceeds min_cap, and at or above the cap (which is at most the
// max size) the clamp is the max size's alone. A row laid out at its own max-content size
// fits exactly, and none of its items is then measured for its minimum.
inline Pixels LayoutEngine::Flex::clamp_main(Item& it, Pixels t) {
  if (min_unmeasured(it)) {
    const OptPx cap = min_cap(it);
    if (cap && t >= *cap) return clamp_px(t, std::nullopt, it.max_main);
  }
  if (!it.min_known) ensure_min(it);
  return clamp_px(t, it.min_main, it.max_main);
}

// Flex base sizes and hypothetical main sizes.
inline void LayoutEngine::Flex::base_sizes() {
  for (Item& it : items_) {
    const NodeStyle& cs = e_.nodes_[it.node].style;
    OptPx basis;
    if (!block_) basis = resolve(cs.basis(), content_main_);
    bool from_size = false;
    if (!basis) {
      basis = main_of(it.size, row_);
      from_size = basis.has_value();
    }
    if (basis) {
      it.base = *basis;
    } else {
      it.base = measure_main(
          it, min_content_mode_ ? AvailableSpace::min_content() : AvailableSpace::max_content());
      it.base_measured = true;
    }
    if (basis && !from_size) {
      // A basis of its own is clamped by the automatic minimum; one that is the item's own
      // size needs it only when the line shrinks (below).
      it.min_counts = true;
      it.hypothetical = std::max(0.0f, clamp_main(it, it.base));
    } else {
      // A min size of its own costs no measure, and holds in every later clamp.
      if (main_of(it.min, row_)) ensure_min(it);
      it.hypothetical = std::max(0.0f, clamp_px(it.base, it.min_main, it.max_main));
    }
  }
}

// Lines: one, unless the container wraps and a line fills up (row gaps between lines).
inline void LayoutEngine::Flex::break_lines() {
  const bool wraps = wrap_ && !block_;
  has_wrap_limit_ = content_main_.has_value() || avail_main_.is_definite();
  wrap_limit_ = content_main_ ? *content_main_ : avail_main_.value;
  if (wraps && !items_.empty() && (has_wrap_limit_ || min_content_mode_)) {
    std::size_t begin = 0;
    Pixels used = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Pixels w = items_[i].hypothetical + main_margins(items_[i]);
      // A little slack: sizes that were measured to fit exactly must not wrap.
      if (i > begin && (min_content_mode_ || used + main_gap_ + w > wrap_limit_ + 0.01f)) {
        lines_.push_back({begin, i});
        begin = i;
        used = w;
      } else {
        used += (i > begin ? main_gap_ : 0) + w;
      }
    }
    lines_.push_back({begin, items_.size()});
  } else {
    lines_.push_back({0, items_.size()});
  }
  multi_line_ = lines_.size() > 1;
  cross_gap_ = multi_line_ ? resolve_or_zero(cross_gap_length_, cross_of(content_, row_)) : 0;
}

// The main size the lines are resolved against.
inline void LayoutEngine::Flex::line_main_size() {
  if (content_main_) {
    line_main_ = *content_main_;
  } else if (multi_line_) {
    // Lines broke at the room given, so the container takes all of it; measured for its
    // min-content size (an item a line), it is as wide as its widest item.
    Pixels widest = 0;
    for (const Item& it : items_) widest = std::max(widest, it.hypothetical + main_margins(it));
    OptPx cmin = main_of(mn_, row_), cmax = main_of(mx_, row_);
    Pixels pbm = main_of(pb_size_, row_);
    line_main_ =
        std::max(0.0f, clamp_px(has_wrap_limit_ && !min_content_mode_ ? wrap_limit_ : widest,
                                cmin ? OptPx(*cmin - pbm) : std::nullopt,
                                cmax ? OptPx(*cmax - pbm) : std::nullopt));
  } else {
    const Pixels gaps = line_gaps(lines_[0]);
    Pixels sum_hyp = gaps;
    for (const Item& it : items_) sum_hyp += it.hypothetical + main_margins(it);
    line_main_ = sum_hyp;
    if (avail_main_.is_definite() && sum_hyp > avail_main_.value && !block_) {
      // Fit-content: the room given, but never below the items' minimum contributions.
      // Their caps first: when even those fit the room, the minimums need no measuring.
      Pixels min_sum = gaps;
      for (Item& it : items_) {
        it.min_counts = true;
        const OptPx cap = min_unmeasured(it) ? min_cap(it) : std::nullopt;
        if (cap) {
          min_sum += *cap + main_margins(it);
        } else {
          ensure_min(it);
          min_sum += it.min_main + main_margins(it);
        }
      }
      if (min_sum > avail_main_.value) {
        min_sum = gaps;
        for (Item& it : items_) {
          ensure_min(it);
          min_sum += it.min_main + main_margins(it);
        }
      }
      line_main_ = std::max(min_sum, avail_main_.value);
    }
    OptPx cmin = main_of(mn_, row_), cmax = main_of(mx_, row_);
    Pixels pbm = main_of(pb_size_, row_);
    line_main_ = clamp_px(line_main_, cmin ? OptPx(*cmin - pbm) : std::nullopt,
                          cmax ? OptPx(*cmax - pbm) : std::nullopt);
    line_main_ = std::max(0.0f, line_main_);
  }
}

// Resolve the flexible lengths of one line (the freeze loop).
inline void LayoutEngine::Flex::resolve_flexible_lengths(const Line& line) {
  auto line_items = items_of(line);
  const Pixels gaps = line_gaps(line);
  if (block_) {
    for (Item& it : line_items) it.target = it.hypothetical;
    return;
  }
  Pixels sum_hyp = gaps;
  for (const Item& it : line_items) sum_hyp += it.hypothetical + main_margins(it);
  const bool growing = sum_hyp < line_main_;
  if (sum_hyp == line_main_ && !e_.measure_every_minimum_) {
    // The line fits exactly (a line at its own size): every item keeps its hypothetical size
    // unless one would shrink from a larger base. The steps below come to the same, for any
    // minimum no greater than the hypothetical size, as every unmeasured one is (min_cap).
    bool keeps = true;
    for (const Item& it : line_items)
      keeps &= it.base <= it.hypothetical || e_.nodes_[it.node].style.shrink == 0;
    if (keeps) {
      for (Item& it : line_items) it.target = it.hypothetical;
      return;
    }
  }
  if (!growing) {
    for (Item& it : line_items) {
      it.min_counts = true;
      it.hypothetical = std::max(0.0f, clamp_main(it, it.base));
    }
  }
  bool any_flexible = false;
  for (Item& it : line_items) {
    const NodeStyle& cs = e_.nodes_[it.node].style;
    float factor = growing ? cs.grow : cs.shrink;
    it.frozen = factor == 0 || (growing && it.base > it.hypothetical) ||
                (!growing && it.base < it.hypothetical);
    it.target = it.hypothetical;
    any_flexible |= !it.frozen;
  }
  // A line of items that neither grow nor shrink (a row of labels) keeps their sizes.
  if (!any_flexible) return;
  auto free_space = [&] {
    Pixels used = gaps;
    for (const Item& it : line_items) used += (it.frozen ? it.target : it.base) + main_margins(it);
    return line_main_ - used;
  };
  const Pixels initial_free = free_space();
  for (std::size_t round = 0; round <= line_items.size(); ++round) {
    bool any_unfrozen = false;
    float sum_factors = 0, sum_scaled = 0;
    for (const Item& it : line_items) {
      if (it.frozen) continue;
      any_unfrozen = true;
      const NodeStyle& cs = e_.nodes_[it.node].style;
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
      const NodeStyle& cs = e_.nodes_[it.node].style;
      Pixels t = it.base;
      if (remaining != 0) {
        if (growing) {
          t = it.base + remaining * cs.grow / sum_factors;
        } else if (sum_scaled > 0) {
          t = it.base - std::fabs(remaining) * (cs.shrink * it.base) / sum_scaled;
        }
      }
      // Growing, a minimum no earlier step read stays 0.
      Pixels clamped =
          std::max(0.0f, it.min_counts ? clamp_main(it, t) : clamp_px(t, it.min_main, it.max_main));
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
inline void LayoutEngine::Flex::cross_sizes() {
  for (Item& it : items_) {
    OptPx c = multi_line_ ? (cross_of(it.size, row_) ? known_cross_for(it) : std::nullopt)
                          : known_cross_for(it);
    if (c) {
      it.cross = *c;
    } else {
      Inputs ci;
      main_of(ci.known, row_) = it.target;
      ci.parent = content_;
      main_of(ci.available, row_) = AvailableSpace::definite(it.target);
      cross_of(ci.available, row_) = shrink_by(avail_cross_, cross_margins(it));
      ci.reads = row_ ? HeightSide : WidthSide;
      it.cross = cross_of(e_.compute(it.node, ci), row_);
    }
  }
  for (Line& line : lines_) {
    line.cross = 0;
    for (std::size_t i = line.begin; i < line.end; ++i) {
      line.cross = std::max(line.cross, items_[i].cross + cross_margins(items_[i]));
    }
  }
  if (!multi_line_) {
    if (content_cross_) {
      lines_[0].cross = *content_cross_;
    } else {
      OptPx cmin = cross_of(mn_, row_), cmax = cross_of(mx_, row_);
      Pixels pbc = cross_of(pb_size_, row_);
      lines_[0].cross =
          std::max(0.0f, clamp_px(lines_[0].cross, cmin ? OptPx(*cmin - pbc) : std::nullopt,
                                  cmax ? OptPx(*cmax - pbc) : std::nullopt));
    }
    inner_cross_content_ = lines_[0].cross;
  } else {
    inner_cross_content_ = cross_gap_ * static_cast<Pixels>(lines_.size() - 1);
    for (const Line& line : lines_) inner_cross_content_ += line.cross;
    // Lines stretch to fill a container of definite cross size.
    if (content_cross_ && *content_cross_ > inner_cross_content_) {
      const Pixels extra =
          (*content_cross_ - inner_cross_content_) / static_cast<Pixels>(lines_.size());
      for (Line& line : lines_) line.cross += extra;
    }
  }
  if (multi_line_ || !content_cross_) {
    for (Line& line : lines_) {
      for (Item& it : items_of(line)) {
        if (it.stretch) {
          it.cross = clamp_px(std::max(0.0f, line.cross - cross_margins(it)),
                              cross_of(it.min, row_), cross_of(it.max, row_));
        }
      }
    }
  }
}

// The container's border box.
inline Size<> LayoutEngine::Flex::container_size() const {
  const Pixels pb_w = pb_size_.width, pb_h = pb_size_.height;
  Size<> size;
  Pixels used_main = line_gaps(lines_[0]);
  for (const Item& it : items_) used_main += it.target + main_margins(it);
  Pixels inner_main = content_main_ ? *content_main_ : std::max(line_main_, 0.0f);
  if (!content_main_ && block_) inner_main = used_main;
  main_of(size, row_) = known_.width && row_     ? *known_.width
                        : known_.height && !row_ ? *known_.height
                                                 : clamp_px(inner_main + main_of(pb_size_, row_),
                                                            main_of(mn_, row_), main_of(mx_, row_));
  cross_of(size, row_) =
      row_ ? (known_.height ? *known_.height
                            : clamp_px(inner_cross_content_ + pb_h, mn_.height, mx_.height))
           : (known_.width ? *known_.width
                           : clamp_px(inner_cross_content_ + pb_w, mn_.width, mx_.width));
  size.width = std::max(size.width, pb_w);
  size.height = std::max(size.height, pb_h);
  return size;
}

// Main-axis placement: auto margins take the free space first, else justify-content; then
// cross-axis placement within the line.
inline void LayoutEngine::Flex::place_line(const Line& line, Pixels inner_main) {
  auto line_items = items_of(line);
  Pixels used = line_gaps(line);
  for (const Item& it : line_items) used += it.target + main_margins(it);
  Pixels free = inner_main - used;
  std::size_t auto_margins = 0;
  for (const Item& it : line_items)
    auto_margins += start_of(it.margin_auto, row_) + end_of(it.margin_auto, row_);
  Pixels offset = 0, between = 0, auto_share = 0;
  const std::size_t n = line_items.size();
  if (auto_margins > 0) {
    auto_share = std::max(0.0f, free) / static_cast<Pixels>(auto_margins);
  } else if (n > 0) {
    switch (justify_) {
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
  Pixels pos = start_of(pb_, row_) + offset;
  for (Item& it : line_items) {
    pos += start_of(it.margin, row_) + (start_of(it.margin_auto, row_) ? auto_share : 0);
    it.main_pos = pos;
    pos += it.target + end_of(it.margin, row_) + (end_of(it.margin_auto, row_) ? auto_share : 0) +
           main_gap_ + between;
  }
  for (Item& it : line_items) {
    Pixels free_c = line.cross - it.cross - cross_margins(it);
    bool auto_s = start_of(it.margin_auto, !row_), auto_e = end_of(it.margin_auto, !row_);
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
    it.cross_pos = line.cross_pos + start_of(it.margin, !row_) + off;
  }
}

// Places the lines and items in a container of `size`, lays each item out at its final size,
// then the absolute children.
inline void LayoutEngine::Flex::perform(Size<> size) {
  const Pixels inner_main = main_of(size, row_) - main_of(pb_size_, row_);
  const Pixels inner_cross = cross_of(size, row_) - cross_of(pb_size_, row_);
  if (!multi_line_) lines_[0].cross = inner_cross;
  Pixels at = start_of(pb_, !row_);
  for (Line& line : lines_) {
    line.cross_pos = at;
    at += line.cross + cross_gap_;
  }
  for (const Line& line : lines_) place_line(line, inner_main);
  for (Item& it : items_) {
    Inputs ci;
    main_of(ci.known, row_) = it.target;
    cross_of(ci.known, row_) = it.cross;
    ci.parent = content_;
    ci.available = {AvailableSpace::definite(row_ ? it.target : it.cross),
                    AvailableSpace::definite(row_ ? it.cross : it.target)};
    ci.perform = true;
    e_.compute(it.node, ci);
    Node& cn = e_.nodes_[it.node];
    cn.location = row_ ? Point<>{it.main_pos, it.cross_pos} : Point<>{it.cross_pos, it.main_pos};
  }
  e_.nodes_[id_].size = size;
  e_.layout_absolute(id_, size);
}

Size<> LayoutEngine::compute_flex(std::uint32_t id, const Inputs& in, Size<OptPx> known,
                                  Edges<Pixels> pb, std::uint8_t& sides) {
  Flex flex(*this, id, in, known, pb);
  flex.collect_items();
  flex.base_sizes();
  flex.break_lines();
  flex.line_main_size();
  for (const Line& line : flex.line_list()) flex.resolve_flexible_lengths(line);
  // The main size never depends on the items' cross sizes: a measure whose cross size is
  // known, or not read, needs none of them.
  const NodeStyle& s = nodes_[id].style;
  const bool row = s.display != Display::Block && s.direction == FlexDirection::Row;
  const std::uint8_t cross_side = row ? HeightSide : WidthSide;
  const bool cross_known = row ? known.height.has_value() : known.width.has_value();
  if (in.perform || both_sides_ || (!cross_known && (sides & cross_side))) {
    flex.cross_sizes();
    sides = BothSides;
  } else if (!cross_known) {
    sides = row ? WidthSide : HeightSide;
  } else {
    sides = BothSides;
  }
  const Size<> size = flex.container_size();
  if (in.perform) flex.perform(size);
  return size;
}

}  // namespace gui
