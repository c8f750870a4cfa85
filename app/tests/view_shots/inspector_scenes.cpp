// The inspector of Library mode on a rated, picked photo with a label: the column 320 px wide
// at the window's right edge on the panel colour, the gold stars up to the rating and faint
// after it, and the label dots in their colours with the ring round the photo's own.
#include <cmath>
#include <string>

#include "app/looks.h"
#include "app/tests/view_shots/scenes.h"
#include "library/edits.h"
#include "library/navigation.h"

namespace photo_app::view_shots {
namespace {

// Whether some pixel inside `box` lies within 40 of `colour` in every channel (0..255).
bool has_pixel_near(const Shot& shot, const gui::Bounds<gui::Pixels>& box, gui::Hsla colour) {
  const gui::Rgba want = colour.to_rgba();
  for (float y = box.origin.y; y < box.origin.y + box.size.height; y += 1) {
    for (float x = box.origin.x; x < box.origin.x + box.size.width; x += 1) {
      const gui::Rgba c = shot.pixel(x, y);
      if (std::abs(c.r - want.r) * 255 <= 40 && std::abs(c.g - want.g) * 255 <= 40 &&
          std::abs(c.b - want.b) * 255 <= 40)
        return true;
    }
  }
  return false;
}

const SceneRegistration inspector{Scene{
    .name = "inspector",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          show_photos(e, window, cx, {lib.id("beach-3.jpg")}, library::Mode::Library, std::nullopt,
                      [](library::EditorState& s, library::LibraryHost& h) {
                        (void)library::set_label(s, h, 4);
                        (void)library::edit_keywords(s, h, "harbour, boats");
                      });
        },
    .wait_for = {"info", "info-stars-3", "label-blue", "kw-remove-boats", "qf-bw"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto column = shot.find("info");
          if (!column) {
            failures.push_back("no inspector");
            return;
          }
          if (column->size.width != 320) failures.push_back("the inspector is not 320 px wide");
          if (column->origin.x + column->size.width != static_cast<float>(shot.width))
            failures.push_back("the inspector is not at the window's right edge");
          shot.expect_colour(column->origin.x + column->size.width - 4,
                             column->origin.y + column->size.height - 4, shot.palette.panel,
                             "the inspector's background", failures);
          const gui::Hsla gold = *gui::Hsla::from_hex("#e0a800");
          for (int n = 1; n <= 5; ++n) {
            const std::string id = "info-stars-" + std::to_string(n);
            const auto star = shot.find(id);
            if (!star) {
              failures.push_back("no " + id);
              continue;
            }
            // The star is an outline: some pixel of its stroke has the colour, and no unlit
            // star has a gold one.
            if (!has_pixel_near(shot, *star, n <= 3 ? gold : shot.palette.text_faint))
              failures.push_back(id + " is not drawn in its colour");
            if (n > 3 && has_pixel_near(shot, *star, gold)) failures.push_back(id + " is gold");
          }
          const char* names[] = {"none", "red", "yellow", "green", "blue", "purple"};
          for (std::uint8_t label = 1; label < 6; ++label) {
            const std::string id = std::string("label-") + names[label];
            const auto dot = shot.find(id);
            if (!dot) {
              failures.push_back("no " + id);
              continue;
            }
            shot.expect_colour(dot->origin.x + dot->size.width / 2,
                               dot->origin.y + dot->size.height / 2, label_colour_hsla(label), id,
                               failures);
            // The ring: on the blue dot only, in the text colour, at its left edge.
            const float edge_x = dot->origin.x + 1;
            const float edge_y = dot->origin.y + dot->size.height / 2;
            if (label == 4) {
              shot.expect_colour(edge_x, edge_y, shot.palette.text, "the blue dot's ring", failures,
                                 30);
            } else {
              const gui::Rgba c = shot.pixel(edge_x, edge_y);
              const gui::Rgba ring = shot.palette.text.to_rgba();
              if (std::abs(c.r - ring.r) < 0.1f && std::abs(c.g - ring.g) < 0.1f &&
                  std::abs(c.b - ring.b) < 0.1f)
                failures.push_back(id + " has a ring");
            }
          }
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
