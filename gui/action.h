// Actions: named commands ("photo::Rate", "shell::Quit") with or without data. GUI_ACTION
// names a type and registers it before main through an inline variable; BoxedAction carries
// any action by value. The registry is process-wide and only grows.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/json/value.h"
#include "base/result.h"

namespace gui {

// Specialised by GUI_ACTION with `static constexpr std::string_view name`.
template <class A>
struct ActionTraits;

template <class A>
concept Action = requires { ActionTraits<A>::name; } && std::copy_constructible<A>;

class BoxedAction {
 public:
  BoxedAction() = default;
  template <Action A>
    requires(!std::same_as<std::decay_t<A>, BoxedAction>)
  BoxedAction(A action)
      : box_(std::make_unique<Model<A>>(std::move(action))) {}  // NOLINT: actions box freely
  BoxedAction(const BoxedAction& o) : box_(o.box_ ? o.box_->clone() : nullptr) {}
  BoxedAction(BoxedAction&&) noexcept = default;
  BoxedAction& operator=(const BoxedAction& o) {
    if (this != &o) box_ = o.box_ ? o.box_->clone() : nullptr;
    return *this;
  }
  BoxedAction& operator=(BoxedAction&&) noexcept = default;

  explicit operator bool() const { return box_ != nullptr; }
  // "photo::Rate"; empty for an empty box.
  std::string_view name() const { return box_ ? box_->name() : std::string_view(); }
  std::type_index type() const { return box_ ? box_->type() : std::type_index(typeid(void)); }
  template <class A>
  const A* as() const {
    return box_ && box_->type() == typeid(A) ? &static_cast<const Model<A>&>(*box_).value : nullptr;
  }
  BoxedAction clone() const { return *this; }
  // Same action with equal data (types without == compare by type alone).
  friend bool operator==(const BoxedAction& a, const BoxedAction& b) {
    if (!a.box_ || !b.box_) return !a.box_ && !b.box_;
    return a.box_->type() == b.box_->type() && a.box_->equals(*b.box_);
  }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual std::unique_ptr<Concept> clone() const = 0;
    virtual bool equals(const Concept& other) const = 0;
    virtual std::string_view name() const = 0;
    virtual std::type_index type() const = 0;
  };
  template <class A>
  struct Model final : Concept {
    explicit Model(A v) : value(std::move(v)) {}
    std::unique_ptr<Concept> clone() const override { return std::make_unique<Model>(value); }
    bool equals(const Concept& other) const override {
      if constexpr (std::equality_comparable<A>) {
        return value == static_cast<const Model&>(other).value;
      } else {
        return true;
      }
    }
    std::string_view name() const override { return ActionTraits<A>::name; }
    std::type_index type() const override { return typeid(A); }
    A value;
  };
  std::unique_ptr<Concept> box_;
};

// What GUI_ACTION may add after the name: `GUI_ACTION(photo, Rate, "Sets the rating.",
// {"photo::Stars"})`.
struct ActionMeta {
  std::string_view docs;
  std::vector<std::string_view> aliases;
};

struct ActionInfo {
  std::string_view name;
  std::type_index type = typeid(void);
  std::string_view docs;
  std::vector<std::string_view> aliases;
  // Builds the action from JSON data: null or {} for an action without data, else what the
  // type's `static base::Result<A, std::string> from_json(const base::json::Value&)` reads.
  base::Result<BoxedAction, std::string> (*build)(const base::json::Value&) = nullptr;
};

// Every registered action, sorted by name.
std::vector<ActionInfo> registered_actions();
// The action registered under `name` or one of its aliases.
std::optional<ActionInfo> find_action(std::string_view name);
// Builds the action named `name` from `data`. Fails with a message naming the action.
base::Result<BoxedAction, std::string> build_action(std::string_view name,
                                                    const base::json::Value& data);

namespace detail {

void add_action(ActionInfo info);

template <class A>
base::Result<BoxedAction, std::string> build_action_of(const base::json::Value& data) {
  const std::string name(ActionTraits<A>::name);
  if constexpr (requires {
                  { A::from_json(data) } -> std::same_as<base::Result<A, std::string>>;
                }) {
    auto a = A::from_json(data);
    if (!a) return base::fail(name + ": " + a.error());
    return BoxedAction(std::move(*a));
  } else if constexpr (std::is_empty_v<A> && std::is_default_constructible_v<A>) {
    if (data.is_null() || (data.is_object() && data.as_object().empty())) return BoxedAction(A{});
    return base::fail(name + " takes no data");
  } else {
    return base::fail(name + " cannot be built from JSON");
  }
}

template <class A>
bool register_action(ActionMeta meta) {
  add_action(ActionInfo{ActionTraits<A>::name, typeid(A), meta.docs, std::move(meta.aliases),
                        &build_action_of<A>});
  return true;
}

}  // namespace detail
}  // namespace gui

// Names the type `ns::Name` "ns::Name" and registers it before main. Use at global scope,
// after the type's namespace has closed.
//
// A registrar runs only when the linker keeps its translation unit: a static library's
// object file that nothing references is dropped with it. Put GUI_ACTION in the header the
// handlers include (so every file that handles or dispatches the action carries it), and
// check the registered count in a test.
#define GUI_ACTION(ns, Name, ...)                            \
  template <>                                                \
  struct gui::ActionTraits<ns::Name> {                       \
    static constexpr std::string_view name = #ns "::" #Name; \
  };                                                         \
  inline const bool gui_action_registered_##ns##_##Name =    \
      ::gui::detail::register_action<ns::Name>(::gui::ActionMeta{__VA_ARGS__})

namespace gui {
// Move the keyboard focus to the next or previous tab stop ("tab", "shift-tab").
struct FocusNext {};
struct FocusPrevious {};
}  // namespace gui

GUI_ACTION(gui, FocusNext, "Moves the keyboard focus to the next tab stop.");
GUI_ACTION(gui, FocusPrevious, "Moves the keyboard focus to the previous tab stop.");
