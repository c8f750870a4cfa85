// The right edit column in Edit mode, advanced form: the develop panel 320 px wide at the
// window's right edge on the panel colour, and its histogram of beach-1.jpg's render, whose
// red, green and blue areas each show their own colour somewhere (the photo's red channel
// spreads over every level, its green over fewer with more pixels each, its blue is one level).
#include "app/preferences.h"
#include "app/tests/view_shots/scenes.h"
#include "library/navigation.h"
#include "shell/ui/preferences.h"

namespace photo_app::view_shots {
namespace {

// Whether some pixel of `box` has `channel` (0 red, 1 green, 2 blue) above both others by 0.12.
bool shows_channel(const Shot& shot, gui::Bounds<gui::Pixels> box, int channel) {
  for (float y = box.origin.y + 1; y < box.origin.y + box.size.height - 1; y += 1) {
    for (float x = box.origin.x + 1; x < box.origin.x + box.size.width - 1; x += 1) {
      const gui::Rgba c = shot.pixel(x, y);
      const float v[3] = {c.r, c.g, c.b};
      if (v[channel] > v[(channel + 1) % 3] + 0.12f && v[channel] > v[(channel + 2) % 3] + 0.12f)
        return true;
    }
  }
  return false;
}

const SceneRegistration develop{Scene{
    .name = "develop-advanced",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          auto prefs = std::make_shared<Preferences>(current_preferences(cx));
          prefs->advanced = true;
          shell::set_preferences(shell::preferences(cx), std::move(prefs), cx);
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
            s.library->selection = {lib.id("beach-1.jpg")};
            s.library->current = lib.id("beach-1.jpg");
            library::set_mode(s, h, library::Mode::Edit);
          });
          cx.notify();
        },
    .wait_for = {"develop-panel", "histogram", "sec-light", "sec-colour"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto column = shot.find("tool-panels");
          if (!column) {
            failures.push_back("no right edit column");
            return;
          }
          if (column->size.width != 320) failures.push_back("the column is not 320 px wide");
          if (column->origin.x + column->size.width != static_cast<float>(shot.width))
            failures.push_back("the column is not at the window's right edge");
          shot.expect_colour(column->origin.x + column->size.width - 4, column->origin.y + 4,
                             shot.palette.panel, "the column's background", failures);
          const auto histogram = shot.find("histogram");
          if (!histogram) {
            failures.push_back("no histogram");
            return;
          }
          const char* names[3] = {"red", "green", "blue"};
          for (int c = 0; c < 3; ++c) {
            if (!shows_channel(shot, *histogram, c))
              failures.push_back(std::string("the histogram shows no ") + names[c] + " area");
          }
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
