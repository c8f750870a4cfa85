// What the gui core needs of a platform: a dispatcher (UI-thread wake-ups, timers, worker
// threads), windows that draw a Scene and deliver input, and a text system. The Qt
// platform and the test platform implement it; no Qt type appears here.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gui/channel.h"
#include "gui/events.h"
#include "gui/executor.h"
#include "gui/function.h"
#include "gui/geometry.h"
#include "gui/image.h"
#include "gui/services.h"
#include "gui/style.h"

namespace gui {

class Scene;
class TextSystem;
class AssetSource;
struct ApplicationOptions;

struct TitlebarOptions {
  // No system title bar and no frame: the app draws its own title bar and marks its
  // window control areas; a band along the edges resizes.
  bool transparent = false;
  std::optional<Point<>> traffic_light_position;
};

struct WindowOptions {
  std::optional<Bounds<Pixels>> bounds;
  Size<Pixels> min_size;
  std::string title;
  TitlebarOptions titlebar;
  std::string app_id;
};

// Thread-safe unless noted.
class PlatformDispatcher {
 public:
  virtual ~PlatformDispatcher() = default;
  virtual Instant now() const = 0;
  virtual WallTime wall_now() const = 0;
  // Calls the wake handler on the UI thread soon.
  virtual void wake_foreground() = 0;
  // Calls the wake handler on the UI thread at `deadline` (replaces an earlier request).
  virtual void wake_at(Instant deadline) = 0;
  // Runs `r` on a worker thread.
  virtual void dispatch_background(detail::Runnable r) = 0;
  // UI thread: what the wake-ups call.
  virtual void set_wake_handler(Function<void()> handler) = 0;
};

// The window's side of a platform window: called on the UI thread.
class PlatformWindowHandler {
 public:
  virtual ~PlatformWindowHandler() = default;
  // The platform wants a frame (first show, expose, a requested frame).
  virtual void on_frame_requested() = 0;
  virtual void on_input(const PlatformInput& input) = 0;
  virtual void on_resize(Size<Pixels> size, float scale_factor) = 0;
  // The user asked to close; false keeps the window open.
  virtual bool on_should_close() = 0;
  virtual void on_active_changed(bool active) = 0;
  // Whether a focused element takes typed text (the input method is on).
  virtual bool accepts_text_input() const = 0;
  // Where the focused element's caret is, for the input method's candidate window.
  virtual std::optional<Bounds<Pixels>> text_caret_bounds() = 0;
};

// The edge or corner of a frameless window that a resize drags.
enum class ResizeEdge : std::uint8_t {
  Top,
  Bottom,
  Left,
  Right,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight
};

class PlatformWindow {
 public:
  virtual ~PlatformWindow() = default;
  virtual Size<Pixels> content_size() const = 0;
  virtual float scale_factor() const = 0;
  virtual bool is_active() const = 0;
  virtual bool is_maximized() const = 0;
  // Asks for on_frame_requested soon; requests before it comes are one frame.
  virtual void request_frame() = 0;
  // Draws `scene` into the window's image and shows it.
  virtual void present(const Scene& scene) = 0;
  virtual void drop_image(ImageId id) = 0;
  virtual void set_cursor(CursorStyle cursor) = 0;
  virtual void set_title(std::string_view title) = 0;
  virtual void minimize() = 0;
  virtual void zoom() = 0;
  virtual void activate() = 0;
  // Hands a press to the windowing system: it moves or resizes the window (frameless ones).
  virtual void start_window_move() = 0;
  virtual void start_window_resize(ResizeEdge edge) = 0;
  // A message box with the answers as buttons; sends the index of the answer chosen, or
  // drops the sender when the box is dismissed.
  virtual void prompt(PromptLevel level, const std::string& message, const std::string& detail,
                      const std::vector<std::string>& answers,
                      OneshotSender<std::size_t> answer) = 0;
  // Writes the last presented frame as PNG.
  virtual bool save_png(const std::string& path) const = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual PlatformDispatcher& dispatcher() = 0;
  virtual TextSystem& text_system() = 0;
  // Calls `on_launch` inside the run loop, then runs it until quit().
  virtual void run(Function<void()> on_launch) = 0;
  virtual void quit() = 0;
  virtual std::unique_ptr<PlatformWindow> open_window(const WindowOptions& options,
                                                      PlatformWindowHandler& handler,
                                                      const AssetSource* assets) = 0;
  virtual Size<Pixels> primary_display_size() const = 0;

  // Services (UI thread). Slow ones (launching programs, D-Bus) return at once.
  virtual void write_to_clipboard(const std::string& text) = 0;
  virtual std::optional<std::string> read_from_clipboard() = 0;
  virtual void prompt_for_paths(const PathPromptOptions& options,
                                OneshotSender<PathPrompt> answer) = 0;
  virtual void prompt_for_new_path(const std::filesystem::path& folder, const std::string& name,
                                   OneshotSender<PathPrompt> answer) = 0;
  virtual void open_url(const std::string& url) = 0;
  virtual void open_with_system(const std::filesystem::path& path) = 0;
  virtual void reveal_path(const std::filesystem::path& path) = 0;
  virtual void add_recent_document(const std::filesystem::path& path) = 0;
  virtual bool system_animations_enabled() = 0;
  virtual std::vector<std::string> preferred_languages() = 0;
  virtual WindowAppearance window_appearance() = 0;
  // Calls `on_change` on the UI thread after the system appearance changed.
  virtual void set_appearance_handler(Function<void()> on_change) = 0;
};

// The Qt platform (gui/platform/qt).
std::unique_ptr<Platform> make_qt_platform(const ApplicationOptions& options);

}  // namespace gui
