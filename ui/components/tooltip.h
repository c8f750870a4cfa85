// The content of every tooltip of the program: a bold title, optionally the key chip of a key
// binding beside it, a line of description and an "Also called" line, on a small card whose
// width follows its texts up to 300 px. When and where it shows is the framework's.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "gui/detail/block_pool.h"
#include "gui/div.h"
#include "gui/shared_string.h"

namespace ui::components::tooltip {

struct Tip {
  gui::SharedString title;
  std::optional<gui::SharedString> description;
  std::optional<gui::SharedString> key_binding;  // binding notation: "escape", "secondary-k"
  std::optional<gui::SharedString> alias;        // another name of the command

  // A new entity owning `tip`, as the view a tooltip builder returns.
  static gui::AnyView view(Tip tip, gui::App& app);
  // view() of a copy of this value: the body of a builder that keeps one Tip.
  gui::AnyView clone_view(gui::App& app) const;
  // A builder for Div::tooltip that shows a copy of `tip` at each showing.
  static gui::Div::TooltipFn builder(Tip tip);

  // The card, at each draw of the tooltip.
  gui::AnyElement render(gui::Window& window, gui::Context<Tip>& cx);
};

// An optional Tip held in a block of its own, for the builders of controls made by the
// hundred each frame: most have no tip of their own, and a builder that holds a pointer
// instead of a Tip stays small (cheap to make, move and drop). Takes what an optional Tip
// takes: a Tip, an optional one, nothing.
class OptionalTip {
 public:
  OptionalTip() noexcept = default;
  OptionalTip(std::nullopt_t) noexcept {}                                // NOLINT
  OptionalTip(Tip tip) : box_(std::make_unique<Box>(std::move(tip))) {}  // NOLINT
  OptionalTip(std::optional<Tip> tip) {                                  // NOLINT
    if (tip) box_ = std::make_unique<Box>(std::move(*tip));
  }
  OptionalTip(const OptionalTip& other)
      : box_(other.box_ ? std::make_unique<Box>(other.box_->tip) : nullptr) {}
  OptionalTip(OptionalTip&&) noexcept = default;
  OptionalTip& operator=(const OptionalTip& other) {
    if (this != &other) box_ = other.box_ ? std::make_unique<Box>(other.box_->tip) : nullptr;
    return *this;
  }
  OptionalTip& operator=(OptionalTip&&) noexcept = default;
  ~OptionalTip() = default;

  bool has_value() const noexcept { return box_ != nullptr; }
  explicit operator bool() const noexcept { return has_value(); }
  Tip& operator*() noexcept { return box_->tip; }
  const Tip& operator*() const noexcept { return box_->tip; }
  Tip* operator->() noexcept { return &box_->tip; }
  const Tip* operator->() const noexcept { return &box_->tip; }
  void reset() noexcept { box_.reset(); }

  // A builder for Div::tooltip that shows a copy of the tip at each showing, keeping the
  // block it is in (none is made or copied). Needs a tip.
  gui::Div::TooltipFn builder() &&;

 private:
  struct Box : gui::detail::Pooled {
    explicit Box(Tip t) : tip(std::move(t)) {}
    Tip tip;
  };
  std::unique_ptr<Box> box_;
};

}  // namespace ui::components::tooltip
