// The right edit column with the panels of the spots and crop tools: the spots panel with a
// spot selected (its two sliders and "Delete this spot"), and the crop panel locked to 3:2 on
// a 3:2 photo ("As taken" and "3:2" both lit) with the photo straightened by −12.5°.
#include <cmath>
#include <string>
#include <vector>

#include "app/tests/view_shots/scenes.h"
#include "library/crop.h"
#include "library/navigation.h"
#include "library/quick_fixes.h"

namespace photo_app::view_shots {
namespace {

// `name` open in Edit mode with `tool`; each scene takes its own photo, so that one's edits
// do not show in the other.
void open_with_tool(editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
                    const ShotLibrary& lib, const std::string& name, library::EditTool tool) {
  show_photos(
      e, window, cx, {lib.id(name)}, library::Mode::Edit, std::nullopt,
      [tool](library::EditorState& s, library::LibraryHost& h) { library::set_tool(s, h, tool); });
}

// The accent fill just inside the left end of `id`, half-way down.
void expect_accent(const Shot& shot, const std::string& id, const std::string& what,
                   std::vector<std::string>& failures) {
  const auto found = shot.find(id);
  if (!found) {
    failures.push_back("no " + what);
    return;
  }
  shot.expect_colour(found->origin.x + 4, found->origin.y + found->size.height / 2,
                     shot.palette.accent, what, failures);
}

const SceneRegistration spots{Scene{
    .name = "spots-panel",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          open_with_tool(e, window, cx, lib, "beach-1.jpg", library::EditTool::Spots);
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
            if (!s.loaded_photo) return;
            library::commit_slider(
                s, h, "shot", "Spots",
                [](settings::Settings& st, float) {
                  st.spots = {settings::Spot{.x = 0.3f, .y = 0.4f, .radius = 0.08f},
                              settings::Spot{.x = 0.7f,
                                             .y = 0.6f,
                                             .radius = 0.06f,
                                             .mode = settings::SpotMode::RedEye}};
                },
                0);
            s.loaded_photo->selected_spot = 0;
          });
          cx.notify();
        },
    .wait_for = {"spots-panel", "spot-mode", "spot-feather", "delete-spot", "spots-done"},
    .ready = canvas_ready,
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          check_edit_column(shot, failures);
          for (const char* id : {"spot-size", "spot-opacity", "spots-count", "remove-spots"})
            if (!shot.find(id)) failures.push_back(std::string("no ") + id);
          expect_accent(shot, "spots-done", "the Done button's accent", failures);
        },
}};

const SceneRegistration crop{Scene{
    .name = "crop-panel",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          open_with_tool(e, window, cx, lib, "beach-4.jpg", library::EditTool::Crop);
          e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
            library::set_crop_aspect(s, h, 1.5f);
            library::commit_straighten(s, h, -12.5f, "Straightened");
          });
          cx.notify();
        },
    .wait_for = {"crop-panel", "aspect-6", "crop-angle", "crop-level", "crop-flip", "crop-done"},
    .ready = canvas_ready,
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          check_edit_column(shot, failures);
          // beach-4.jpg is 3:2, so "As taken" and "3:2" are both the lock.
          expect_accent(shot, "aspect-1", "the As taken chip's accent", failures);
          expect_accent(shot, "aspect-4", "the 3:2 chip's accent", failures);
          if (const auto free = shot.find("aspect-0")) {
            const gui::Rgba c = shot.pixel(free->origin.x + 4, free->origin.y + 13);
            const gui::Rgba a = shot.palette.accent.to_rgba();
            if (std::abs(c.r - a.r) < 0.05f && std::abs(c.g - a.g) < 0.05f &&
                std::abs(c.b - a.b) < 0.05f)
              failures.push_back("the Free chip is lit with a lock chosen");
          } else {
            failures.push_back("no Free chip");
          }
          expect_accent(shot, "crop-done", "the Done button's accent", failures);
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
