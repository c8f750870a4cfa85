// Compare with the current photo's accent border, a survey of four, and the slideshow with its
// caption overlay (white text on black at 0.55).
#include <fmt/format.h>

#include <cmath>
#include <string>

#include "app/tests/view_shots/scenes.h"
#include "catalog/photos.h"
#include "library/navigation.h"

namespace photo_app::view_shots {
namespace {

// Photo 7 has the frame id "large-7/frame". Compare and survey use the same form, so check_border
// works for both.
std::string frame_of(std::int64_t id) {
  return fmt::format("large-{}/frame", id);
}

// Each channel must differ by less than the tolerance, and alpha is ignored. The default 0.05 is
// about 13 steps of 255.
bool near(gui::Rgba a, gui::Hsla b, float tolerance = 0.05f) {
  const gui::Rgba c = b.to_rgba();
  return std::abs(a.r - c.r) < tolerance && std::abs(a.g - c.g) < tolerance &&
         std::abs(a.b - c.b) < tolerance;
}

// The frame's left border, halfway down: the accent colour on the current photo only.
void check_border(const Shot& shot, std::int64_t id, bool current,
                  std::vector<std::string>& failures) {
  const auto frame = shot.find(frame_of(id));
  if (!frame) {
    failures.push_back(shot.name + ": no frame of photo " + std::to_string(id));
    return;
  }
  const float y = frame->origin.y + frame->size.height / 2;
  // The two cases test opposite things: the current photo's border must match the accent, any
  // other frame's border must not. What colour the other border has instead doesn't matter.
  if (current) {
    shot.expect_colour(frame->origin.x + 1, y, shot.palette.accent, "the current photo's border",
                       failures);
  } else if (near(shot.pixel(frame->origin.x + 1, y), shot.palette.accent)) {
    failures.push_back(shot.name + ": another photo's frame has the accent border");
  }
}

// The view is captured by value, so the callback doesn't depend on this function's parameter. The
// first id has a special role: the checks of both scenes expect that photo to be the current one.
void select(editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
            std::vector<std::int64_t> ids, library::LibraryView view) {
  show_photos(e, window, cx, std::move(ids), library::Mode::Library, std::nullopt,
              [view](library::EditorState& s, library::LibraryHost& h) {
                library::set_library_view(s, h, view);
              });
}

const SceneRegistration compare{Scene{
    .name = "compare",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          // beach-1.jpg comes first because the check below expects the accent border on it.
          select(e, window, cx, {lib.id("beach-1.jpg"), lib.id("beach-3.jpg")},
                 library::LibraryView::Compare);
        },
    .wait_for = {"compare-view", "picture"},
    .check =
        [](const Shot& shot, const ShotLibrary& lib, std::vector<std::string>& failures) {
          check_border(shot, lib.id("beach-1.jpg"), true, failures);
          check_border(shot, lib.id("beach-3.jpg"), false, failures);
        },
}};

const SceneRegistration survey{Scene{
    .name = "survey-4",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          select(e, window, cx,
                 {lib.id("beach-1.jpg"), lib.id("beach-2.jpg"), lib.id("beach-3.jpg"),
                  lib.id("beach-4.jpg")},
                 library::LibraryView::Survey);
        },
    .wait_for = {"survey-view", "picture"},
    .check =
        [](const Shot& shot, const ShotLibrary& lib, std::vector<std::string>& failures) {
          const char* names[] = {"beach-1.jpg", "beach-2.jpg", "beach-3.jpg", "beach-4.jpg"};
          // This compares pointers, not text. It works because `name` is read from the same array,
          // so it equals names[0] in the first pass only.
          for (const char* name : names)
            check_border(shot, lib.id(name), name == names[0], failures);
          // Two rows of two: the second photo beside the first, the third below it.
          const auto a = shot.find(frame_of(lib.id("beach-1.jpg")));
          const auto b = shot.find(frame_of(lib.id("beach-2.jpg")));
          const auto c = shot.find(frame_of(lib.id("beach-3.jpg")));
          // The limits allow 1 px for rounding. With the first frame spanning 0 to 400 both ways,
          // the second must start right of 399 at nearly the same y, and the third below 399. A
          // single row of four fails, as its third frame starts level with the first.
          if (a && b && c &&
              !(b->origin.x > a->right() - 1 && std::abs(b->origin.y - a->origin.y) < 1 &&
                c->origin.y > a->bottom() - 1)) {
            failures.push_back("survey-4: the cells are not two rows of two");
          }
        },
}};

const SceneRegistration slideshow{Scene{
    .name = "slideshow",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary& lib) {
          const std::int64_t id = lib.id("beach-1.jpg");
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
            // The title and caption are stored in the catalog before the slideshow starts, so the
            // overlay has text to show. If the photo can't be loaded, nothing is saved.
            if (auto edits = catalog::load_photo(s.library->catalog, id)) {
              edits->title = "Harbour at dawn";
              edits->caption = "Fog lifting over the boats";
              (void)catalog::save_photo(s.library->catalog, id, *edits);
            }
            // Selection and current photo are both narrowed to this one photo before the mode
            // changes.
            s.library->selection = {id};
            s.library->current = id;
            s.slideshow_captions = true;
            library::set_mode(s, h, library::Mode::Slideshow);
          });
          cx.notify();
        },
    .wait_for = {"slide-overlay", "slide-counter", "photo-canvas"},
    .ready = canvas_ready,
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto overlay = shot.find("slide-overlay");
          if (!overlay) {
            failures.push_back("slideshow: no caption overlay");
            return;
          }
          // Inside the 12 px padding, left of the text: black at 0.55 over the photo or the
          // canvas, so each channel is at most 45 % of full.
          const gui::Rgba pad =
              shot.pixel(overlay->origin.x + 4, overlay->origin.y + overlay->size.height / 2);
          // Black at 0.55 over pure white leaves 1 - 0.55 = 0.45, and the limit 0.46 adds a little
          // room for rounding. The sum rejects a pixel that is practically pure black, where
          // nothing shows through.
          if (pad.r > 0.46f || pad.g > 0.46f || pad.b > 0.46f || pad.r + pad.g + pad.b < 0.01f)
            failures.push_back(fmt::format("slideshow: the overlay's padding is rgb({}, {}, {})",
                                           pad.r, pad.g, pad.b));
          int white = 0;
          // The whole overlay is scanned in steps of one pixel, and each near-white pixel adds one
          // to the count.
          for (float y = overlay->origin.y; y < overlay->bottom(); y += 1)
            for (float x = overlay->origin.x; x < overlay->right(); x += 1)
              white += near(shot.pixel(x, y), gui::white(), 0.1f);
          // Near white means above 0.9 in each channel. The background under the overlay reaches
          // 0.45 at most, so a bright photo can't supply these pixels, and the text must.
          if (white < 20) failures.push_back("slideshow: no white text on the overlay");
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
