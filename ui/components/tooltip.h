// The content of every tooltip of the program: a bold title, optionally the key chip of a key
// binding beside it, a line of description and an "Also called" line, on a small card whose
// width follows its texts up to 300 px. When and where it shows is the framework's.
#pragma once

#include <memory>
#include <optional>
#include <utility>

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

// An optional Tip for the builders of controls made by the hundred each frame: held in one
// pooled block beside the tooltip builder that shows it, so that a builder holding it stays
// small (cheap to make, move and drop), and handing it to Div::tooltip makes no block more.
// Takes what an optional Tip takes: a Tip, an optional one, nothing.
class OptionalTip {
 public:
  OptionalTip() noexcept = default;
  OptionalTip(std::nullopt_t) noexcept {}                // NOLINT
  OptionalTip(Tip tip) : held_(hold(std::move(tip))) {}  // NOLINT
  OptionalTip(std::optional<Tip> tip) {                  // NOLINT
    if (tip) held_ = hold(std::move(*tip));
  }
  OptionalTip(const OptionalTip& other) : held_(other.held_ ? hold(other.held_->tip) : nullptr) {}
  OptionalTip(OptionalTip&&) noexcept = default;
  OptionalTip& operator=(const OptionalTip& other) {
    if (this != &other) held_ = other.held_ ? hold(other.held_->tip) : nullptr;
    return *this;
  }
  OptionalTip& operator=(OptionalTip&&) noexcept = default;
  ~OptionalTip() = default;

  bool has_value() const noexcept { return held_ != nullptr; }
  explicit operator bool() const noexcept { return has_value(); }
  Tip& operator*() noexcept { return held_->tip; }
  const Tip& operator*() const noexcept { return held_->tip; }
  Tip* operator->() noexcept { return &held_->tip; }
  const Tip* operator->() const noexcept { return &held_->tip; }
  void reset() noexcept { held_.reset(); }

  // The builder for Div::tooltip that shows a copy of the tip at each showing, in the block
  // the tip is in. Needs a tip; leaves none.
  std::shared_ptr<gui::Div::TooltipFn> builder() &&;

 private:
  // Made in place and never moved: the builder reads the tip beside it.
  struct Held {
    explicit Held(Tip t);
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Tip tip;
    gui::Div::TooltipFn show;
  };
  static std::shared_ptr<Held> hold(Tip tip);
  std::shared_ptr<Held> held_;
};

}  // namespace ui::components::tooltip
