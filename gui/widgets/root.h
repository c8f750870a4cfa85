// The root view of a window: its content, a stack of dialogs above it and notifications at the
// top right. Every window that shows dialogs or notifications has a Root as its root view.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/app.h"
#include "gui/element.h"
#include "gui/executor.h"
#include "gui/focus.h"
#include "gui/function.h"
#include "gui/window.h"

namespace gui::widgets {

// What a dialog shows; its builder makes it afresh at each draw.
class Dialog {
 public:
  using OkFn = Function<bool(Window&, App&)>;
  using CloseFn = Function<void(Window&, App&)>;

  // By value, so that `d = std::move(d).child(..)` in a loop is no move onto itself.
  Dialog width(Pixels w) && {
    width_ = w;
    return std::move(*this);
  }
  Dialog title(std::string text) && {
    title_ = std::move(text);
    return std::move(*this);
  }
  Dialog footer(AnyElement e) && {
    footer_ = std::move(e);
    return std::move(*this);
  }
  Dialog close_button(bool on) && {
    close_button_ = on;
    return std::move(*this);
  }
  // Whether a click on the scrim closes the dialog (it does by default).
  Dialog overlay_closable(bool on) && {
    overlay_closable_ = on;
    return std::move(*this);
  }
  // Enter runs it; the dialog closes only when it answers true.
  Dialog on_ok(OkFn f) && {
    on_ok_ = std::move(f);
    return std::move(*this);
  }
  // Runs whenever the dialog is dismissed (Escape, the close button, the scrim).
  Dialog on_close(CloseFn f) && {
    on_close_ = std::move(f);
    return std::move(*this);
  }
  template <IntoElement E>
  Dialog child(E&& e) && {
    children_.emplace_back(std::forward<E>(e));
    return std::move(*this);
  }

 private:
  friend class Root;
  Pixels width_ = 448;
  std::string title_;
  std::optional<AnyElement> footer_;
  bool close_button_ = true;
  bool overlay_closable_ = true;
  std::optional<OkFn> on_ok_;
  std::optional<CloseFn> on_close_;
  std::vector<AnyElement> children_;
};

enum class NotificationKind : unsigned char { Info, Success, Warning, Error };

struct Notification {
  // A second notification with the same id replaces the first.
  std::string id;
  std::string message;
  NotificationKind kind = NotificationKind::Info;
  // Gone after 5 seconds unless false.
  bool autohide = true;
};

using DialogBuilder = Function<Dialog(Dialog, Window&, App&)>;

class Root {
 public:
  // The root view to hand to open_window.
  static Entity<Root> create(AnyView content, Window& window, App& app);
  // Runs `f(Root&, Window&, App&)` on the window's root; false when the window has no Root.
  static bool update(Window& window, App& app, Function<void(Root&, Window&, App&)> f);

  AnyElement render(Window& window, Context<Root>& cx);

 private:
  friend void open_dialog(Window&, App&, DialogBuilder);
  friend void close_dialog(Window&, App&);
  friend bool has_active_dialog(Window&, App&);
  friend void push_notification(Window&, App&, Notification);
  friend void dismiss_notification(Window&, App&, const std::string&);
  friend struct RootAccess;
  template <class F>
  static bool with(Window& window, App& app, F&& f);

  struct Layer {
    std::uint64_t serial;
    DialogBuilder build;
    FocusHandle focus;
    std::optional<FocusHandle> previous;
    // Handlers of the last build, for keys and clicks between draws.
    std::shared_ptr<Dialog::OkFn> on_ok;
    std::shared_ptr<Dialog::CloseFn> on_close;
  };

  struct Shown {
    Notification note;
    Task<void> timer;
  };
  AnyView content_;
  std::vector<Shown> notes_;
  std::vector<Layer> dialogs_;
  std::uint64_t next_serial_ = 1;
  // The dialog whose on_close is running (0: none).
  std::uint64_t closing_ = 0;

  AnyElement render_dialog(Layer& layer, Window& window, App& app);
};

// Opens a dialog above the others and moves the focus into it.
void open_dialog(Window& window, App& app, DialogBuilder build);
// Closes the topmost dialog (without its on_close) and returns the focus where it was.
void close_dialog(Window& window, App& app);
bool has_active_dialog(Window& window, App& app);

// Shows `note` at the top right, newest at the bottom.
void push_notification(Window& window, App& app, Notification note);
void dismiss_notification(Window& window, App& app, const std::string& id);

}  // namespace gui::widgets
