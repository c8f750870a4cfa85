// The scenes of the view screenshots: each view's file registers its own with one line, so
// that views add theirs without touching another's. A scene puts the real main window's
// Editor into a state, names the elements that must be drawn before the shot, and checks the
// saved pixels at the bounds those elements had in the shot's frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/color.h"
#include "gui/geometry.h"
#include "library/editor_state.h"
#include "ui/theme/palette.h"

namespace photo_app::view_shots {

// The library every scene starts from: "Shots.tarnu" with these photos (ids by file name).
// "beach-2.jpg" carries the red label, "beach-3.jpg" is picked and rated 3, "lost.jpg" has no
// file; the others are plain.
struct ShotLibrary {
  std::map<std::string, std::int64_t> ids;
  std::int64_t id(const std::string& name) const {
    auto it = ids.find(name);
    return it == ids.end() ? 0 : it->second;
  }
};

// One saved frame: its pixels (R, G, B, 8 bits), where each element with an id lay, the
// palette and mode it was drawn in.
struct Shot {
  std::string name;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
  std::map<std::string, gui::Bounds<gui::Pixels>> elements;  // by id path
  ui::theme::AccentPalette palette;
  bool dark = false;

  // The element whose id path is `name` or ends with "/" + `name`.
  std::optional<gui::Bounds<gui::Pixels>> find(const std::string& name) const;
  // The colour at (x, y), logical pixels (the shots are drawn at scale 1).
  gui::Rgba pixel(float x, float y) const;
  // Appends a failure unless the pixel at (x, y) is within `tolerance` (0..255) of `expected`.
  void expect_colour(float x, float y, gui::Hsla expected, const std::string& what,
                     std::vector<std::string>& failures, int tolerance = 6) const;
};

struct Scene {
  std::string name;
  // Runs inside an update of the main window's Editor.
  std::function<void(editor::Editor&, gui::Window&, gui::Context<editor::Editor>&,
                     const ShotLibrary&)>
      prepare;
  std::vector<std::string> wait_for;  // element ids drawn before the shot is taken
  // Once those are drawn, what must also hold before the shot: the renders and previews the
  // shot shows have arrived. None: the elements are enough.
  std::function<bool(editor::Editor&, gui::App&)> ready;
  std::function<void(const Shot&, const ShotLibrary&, std::vector<std::string>& failures)> check;
  // The window shot when it is not the main window (a window the scene opened), asked for
  // after `prepare` has run.
  std::function<std::optional<gui::AnyWindowHandle>(gui::App&)> window;
  // Runs after the shot, so that what the scene opened does not cover the next scene.
  std::function<void(gui::App&)> after;
};

std::vector<Scene>& scenes();

// `static const SceneRegistration grid{Scene{...}};` in a view's scene file.
struct SceneRegistration {
  explicit SceneRegistration(Scene scene) { scenes().push_back(std::move(scene)); }
};

// Shows `photos` (the first current and the anchor, all selected) in `mode`, with the advanced
// form on or off when `advanced` says (else as it is); `then` runs in the same library update,
// after the mode is set (a view, a tool, a toggle).
void show_photos(
    editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
    std::vector<std::int64_t> photos, library::Mode mode, std::optional<bool> advanced,
    const std::function<void(library::EditorState&, library::LibraryHost&)>& then = {});

// Ready conditions: the photo area shows its picture with every visible tile rendered; the
// loaded photo's look previews have arrived.
bool canvas_ready(editor::Editor& e, gui::App& app);
bool look_previews_ready(editor::Editor& e, gui::App& app);

// Edit mode's right column ("tool-panels"): 320 px wide at the window's right edge on the
// panel colour; a failure for each that is not so.
void check_edit_column(const Shot& shot, std::vector<std::string>& failures);

}  // namespace photo_app::view_shots
