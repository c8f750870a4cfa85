#include "ui/components/overflow.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "gui/div.h"
#include "ui/texts/texts.h"
#include "ui/theme/looks.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace ui::components::overflow {
namespace {

using SharedMeasure = std::shared_ptr<Measure>;

// The more button is an icon button, 28 px wide.
constexpr float kMoreWidth = 28;
// A number that moves by no more than this keeps its old value: no extra frame.
constexpr float kTolerance = 0.5f;

bool keeps(const std::optional<float>& kept, float now) {
  return kept && std::fabs(*kept - now) <= kTolerance;
}

// A hidden item: laid out out of the way at the root's top left, so that its width keeps
// being measured and it can come back when the room grows, but never prepainted or painted.
// A hidden wrapper that was prepainted would leave the item's hit areas, Tab stops and key
// listeners in the frame: Tab would reach a button nobody can see, and Enter would run it.
class HiddenItem final : public gui::Element {
 public:
  HiddenItem(gui::AnyElement item, SharedMeasure measure, std::size_t index)
      : item_(std::move(item)), measure_(std::move(measure)), index_(index) {}

  gui::LayoutId request_layout(gui::Window& window, gui::App& app) override {
    static const gui::Style aside = [] {
      gui::Style s;
      s.position = gui::Position::Absolute;
      s.inset.top = s.inset.left = gui::px(0);
      s.visibility = gui::Visibility::Hidden;
      return s;
    }();
    const gui::LayoutId item = item_.request_layout(window, app);
    return window.request_layout(aside, std::span<const gui::LayoutId>(&item, 1));
  }
  void prepaint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App&) override {
    record_item_width(*measure_, index_, bounds, window);
  }
  void paint(gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) override {}

 private:
  gui::AnyElement item_;
  SharedMeasure measure_;
  std::size_t index_;
};

}  // namespace

float row_width(const std::vector<std::optional<float>>& widths, const std::vector<bool>& hidden,
                float gap) {
  const std::size_t n = std::min(widths.size(), hidden.size());
  float sum = 0;
  std::size_t count = 0;
  bool any_hidden = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (hidden[i]) {
      any_hidden = true;
      continue;
    }
    sum += widths[i].value_or(0);
    ++count;
  }
  if (count > 1) sum += gap * static_cast<float>(count - 1);
  if (any_hidden) sum += gap + kMoreWidth;
  return sum;
}

void record_item_width(Measure& measure, std::size_t index, gui::Bounds<gui::Pixels> bounds,
                       gui::Window& window) {
  if (index >= measure.widths.size()) {
    window.refresh();
    return;
  }
  const float w = bounds.size.width;
  if (keeps(measure.widths[index], w)) return;
  measure.widths[index] = w;
  window.refresh();
}

void record_available_width(std::optional<float> right_limit, Measure& measure,
                            float reserved_width, gui::Bounds<gui::Pixels> bounds,
                            gui::Window& window) {
  float x = right_limit ? *right_limit - bounds.origin.x : bounds.size.width;
  x -= reserved_width;
  if (keeps(measure.available, x)) return;
  measure.available = x;
  window.refresh();
}

gui::AnyElement overflow_menu_content(std::vector<menu::MenuEntry> entries,
                                      gui::widgets::PopoverClose close) {
  menu::Menu m;
  m.items.reserve(entries.size());
  for (menu::MenuEntry& e : entries) {
    WindowAction own = std::move(e.action);
    e.action = window_action([close, own](gui::Window& w, gui::App& a) {
      // Closed first: the action finds the popover gone and the focus back where it was.
      close(w, a);
      if (own) (*own)(w, a);
    });
    m.items.emplace_back(std::move(e));
  }
  return std::move(m).into_element();
}

gui::AnyElement OverflowRow::into_element() && {
  return gui::component(std::move(*this));
}

gui::AnyElement OverflowRow::render(gui::Window& window, gui::App& app) && {
  SharedMeasure measure = window.with_id(id, [&] {
    return window.with_element_state<SharedMeasure>(
        [](std::optional<SharedMeasure> kept, gui::Window&) {
          SharedMeasure m = kept ? std::move(*kept) : std::make_shared<Measure>();
          return std::pair{m, m};
        });
  });
  const std::size_t n = items.size();
  measure->widths.resize(n);

  std::vector<bool> overflowable(n);
  bool any_overflowable = false;
  for (std::size_t i = 0; i < n; ++i) {
    overflowable[i] = menu_builder || items[i].menu_entry.has_value();
    any_overflowable = any_overflowable || overflowable[i];
  }

  std::vector<bool> hidden(n, false);
  bool over = false;
  if (measure->available) {
    const float room = *measure->available + kTolerance;
    // False once the row fits: the candidates after it stay.
    auto hide = [&](std::size_t i) {
      if (room >= row_width(measure->widths, hidden, gap)) return false;
      if (overflowable[i]) hidden[i] = true;
      return true;
    };
    if (menu_builder || start_aligned) {
      for (std::size_t i = n; i-- > 0;) {
        if (!hide(i)) break;
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        if (!hide(i)) break;
      }
    }
    over = row_width(measure->widths, hidden, gap) > room;
  }

  const std::string name = id.to_string();
  const theme::AccentPalette& palette = theme::accent_palette(app);

  gui::Div root = gui::div();
  root = std::move(root)
             .id(id)
             .relative()
             .flex_grow(1)
             .flex_shrink(1)
             .flex_basis(gui::relative(0))
             .h_full()
             .flex()
             .items_center();
  root = start_aligned ? std::move(root).justify_start() : std::move(root).justify_end();
  if (!right_limit) root = std::move(root).min_w(gui::px(any_overflowable ? kMoreWidth : 0));
  gui::Div group = gui::div();
  group = std::move(group).id(name + "-group").flex().items_center().gap(gui::px(gap));
  if (occlude) group = std::move(group).occlude();

  std::vector<menu::MenuEntry> entries;
  for (std::size_t i = 0; i < n; ++i) {
    OverflowItem& item = items[i];
    if (hidden[i]) {
      if (!menu_builder && item.menu_entry) entries.push_back(std::move(*item.menu_entry));
      root = std::move(root).child(
          gui::AnyElement(std::make_unique<HiddenItem>(std::move(item.element), measure, i)));
      continue;
    }
    // A visible item keeps its natural width, except where the row does not fit even with
    // every hideable item hidden: there it may be squeezed, and it is not measured, so that it
    // keeps the width it had before. Its squeezed width would let the row fit in the next
    // frame, the item would grow back, and the row would flip between the two for ever.
    gui::Div wrapper = gui::div();
    wrapper = std::move(wrapper).relative().child(std::move(item.element));
    if (over) {
      group = std::move(group).child(std::move(wrapper));
    } else {
      group = std::move(group).child(
          measured(std::move(wrapper).flex_shrink_0(),
                   [measure, i](gui::Bounds<gui::Pixels> bounds, gui::Window& w) {
                     record_item_width(*measure, i, bounds, w);
                   }));
    }
  }

  const bool any_hidden = std::find(hidden.begin(), hidden.end(), true) != hidden.end();
  const bool offer = menu_builder ? any_hidden : !entries.empty();
  if (offer) {
    auto trigger = [button = name + "-more-button"](bool open, gui::Window&,
                                                    gui::App&) -> gui::AnyElement {
      return menu::Trigger{
          widgets::IconButton{.icon = gui::widgets::icon(gui::widgets::IconName::Ellipsis),
                              .id = button,
                              .tip = tooltip::Tip{.title = texts::component_texts().more}}
              .into_element()}
          .open(open)
          .into_element();
    };
    gui::widgets::Popover::ContentFn content;
    if (menu_builder) {
      content = [builder = menu_builder, hidden](gui::widgets::PopoverClose, gui::Window& w,
                                                 gui::App& a) -> gui::AnyElement {
        const theme::AccentPalette& p = theme::accent_palette(a);
        std::vector<gui::AnyElement> built = (*builder)(w, a);
        std::vector<gui::AnyElement> shown;
        for (std::size_t i = 0; i < built.size() && i < hidden.size(); ++i) {
          if (hidden[i]) shown.push_back(std::move(built[i]));
        }
        return gui::div()
            .max_w(gui::px(std::min(560.0f, w.viewport_size().width - 32)))
            .p(gui::px(8))
            .flex()
            .flex_wrap()
            .items_center()
            .gap(gui::px(8))
            .text_color(p.text)
            .children(std::move(shown));
      };
    } else {
      content = [entries = std::move(entries)](gui::widgets::PopoverClose close, gui::Window&,
                                               gui::App&) {
        return overflow_menu_content(entries, std::move(close));
      };
    }
    group = std::move(group).child(gui::div().flex_shrink_0().child(
        gui::widgets::popover(name + "-more")
            .anchor(start_aligned ? gui::Corner::TopLeft : gui::Corner::TopRight)
            .trigger(std::move(trigger))
            .content(std::move(content))
            .rounded(gui::px(8))
            .border(0)
            .p(gui::px(4))
            .bg(palette.surface)
            .shadow(theme::elevation_shadows(palette))));
  }

  root = std::move(root).child(std::move(group));
  if (trailing) {
    root = std::move(root).child(gui::div()
                                     .flex_grow(1)
                                     .flex_shrink(1)
                                     .flex_basis(gui::relative(0))
                                     .min_w(gui::px(0))
                                     .flex()
                                     .items_center()
                                     .child(std::move(trailing)));
  }
  // The room the row may use, measured on the row itself.
  return measured(std::move(root),
                  [measure = std::move(measure), right_limit = right_limit,
                   reserved = reserved_width](gui::Bounds<gui::Pixels> bounds, gui::Window& w) {
                    record_available_width(right_limit, *measure, reserved, bounds, w);
                  });
}

}  // namespace ui::components::overflow
