// The slideshow in the Editor's window on the test platform's virtual clock: the counter, the
// step buttons, playing and pausing against the Editor's 500 ms tick, the caption overlay, the
// empty state and the keys.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/view_controls.h"
#include "app/keymap.h"
#include "app/tests/editor_fixture.h"
#include "catalog/photos.h"
#include "library/navigation.h"
#include "library/photo_list.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using testing::EditorTest;
using testing::EditorWindow;

class SlideshowTest : public EditorTest {
 protected:
  // A library of `photos`, the one at list position `current` current, in Slideshow mode.
  void open(int photos, std::size_t current) {
    write_store_library(make_library("show", photos));
    app().bind_keys(photo_window_keymap());
    w_.emplace(open_editor());
    in_editor(*w_, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        for (const catalog::PhotoRow& row : s.library->photos) ids_.push_back(row.id);
        s.library->current = ids_.at(current);
        s.library->selection = {ids_.at(current)};
        library::set_mode(s, h, library::Mode::Slideshow);
      });
    });
    w_->draw();
    kit.settle();
  }
  const library::EditorState& state() { return editor(*w_).state; }
  std::size_t position() {
    const auto& photos = state().library->photos;
    for (std::size_t i = 0; i < photos.size(); ++i)
      if (photos[i].id == state().library->current) return i;
    return photos.size();
  }
  std::string shown(std::string_view id) {
    w_->draw();
    const auto found = w_->find(id);
    return found ? found->text : std::string("(absent)");
  }
  void click(std::string_view id) {
    w_->draw();
    ASSERT_TRUE(w_->click(id)) << id;
    kit.settle();
  }
  void set_seconds(float seconds) {
    in_editor(*w_, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      set_slideshow_seconds(e, seconds, window, cx);
    });
  }
  // Advances the virtual clock in 100 ms steps for `span`; the time (from now) of each change
  // of the current photo.
  std::vector<std::chrono::milliseconds> advance(std::chrono::milliseconds span) {
    std::vector<std::chrono::milliseconds> changes;
    std::size_t at = position();
    for (auto t = 100ms; t <= span; t += 100ms) {
      kit.cx.advance_clock(100ms);
      if (position() != at) {
        changes.push_back(t);
        at = position();
      }
    }
    return changes;
  }

  std::optional<EditorWindow> w_;
  std::vector<std::int64_t> ids_;
};

TEST_F(SlideshowTest, TheCounterAndTheStepButtonsStayInsideTheList) {
  open(12, 4);
  EXPECT_EQ(shown("slide-counter"), "5 / 12");
  EXPECT_EQ(state().loaded_photo->photo_id, ids_[4]);  // the view loads the current photo
  click("slide-prev");
  EXPECT_EQ(shown("slide-counter"), "4 / 12");
  EXPECT_EQ(state().library->selection, (std::vector<std::int64_t>{ids_[3]}));
  EXPECT_EQ(state().loaded_photo->photo_id, ids_[3]);
  for (int i = 0; i < 9; ++i) click("slide-next");
  EXPECT_EQ(shown("slide-counter"), "12 / 12");
  const auto shown_since = state().slideshow_advanced_at;
  kit.cx.advance_clock(3s);
  click("slide-next");  // the last stays, shown for a whole interval again
  EXPECT_EQ(shown("slide-counter"), "12 / 12");
  EXPECT_EQ(state().library->current, ids_[11]);
  EXPECT_GE(state().slideshow_advanced_at - shown_since, 3s);
}

TEST_F(SlideshowTest, PlayingFromTheLastPhotoStopsAtTheFirstTickAfterTheInterval) {
  open(3, 2);
  click("slide-play");
  EXPECT_TRUE(state().slideshow_playing);
  EXPECT_EQ(shown("slide-play"), "Pause");
  EXPECT_TRUE(advance(3900ms).empty());
  EXPECT_TRUE(state().slideshow_playing);
  kit.cx.advance_clock(600ms);  // past 4 s: the next tick stops it where it is
  EXPECT_FALSE(state().slideshow_playing);
  EXPECT_EQ(position(), 2u);
  EXPECT_EQ(shown("slide-play"), "Play");
}

TEST_F(SlideshowTest, AOneSecondIntervalAdvancesWithinHalfATickOfIt) {
  open(6, 0);
  set_seconds(1);
  click("slide-play");
  const std::vector<std::chrono::milliseconds> changes = advance(4000ms);
  ASSERT_GE(changes.size(), 3u);
  auto last = 0ms;
  for (const auto t : changes) {
    SCOPED_TRACE(t.count());
    EXPECT_GE(t - last, 1000ms);
    EXPECT_LE(t - last, 1500ms);
    last = t;
  }
  EXPECT_EQ(state().loaded_photo->photo_id, state().library->current);
}

TEST_F(SlideshowTest, PausingAndPlayingAgainRestartsTheInterval) {
  open(4, 0);
  click("slide-play");
  EXPECT_TRUE(advance(3000ms).empty());
  click("slide-play");
  EXPECT_EQ(shown("slide-play"), "Play");
  EXPECT_TRUE(advance(2000ms).empty());  // paused: nothing moves
  click("slide-play");
  // A whole interval again from the second start, not the 1 s left of the first.
  const auto changes = advance(5000ms);
  ASSERT_FALSE(changes.empty());
  EXPECT_GE(changes.front(), 4000ms);
  EXPECT_LE(changes.front(), 4500ms);

  // A step by hand restarts it too.
  const std::size_t at = position();
  EXPECT_TRUE(advance(3000ms).empty() || position() != at);
  click("slide-prev");
  const auto after_step = advance(4500ms);
  ASSERT_FALSE(after_step.empty());
  EXPECT_GE(after_step.front(), 4000ms);
}

TEST_F(SlideshowTest, TheOverlayShowsTheTitleAndCaptionThatExist) {
  open(3, 0);
  in_editor(*w_, [&](Editor& e, gui::Window&, gui::Context<Editor>&) {
    catalog::Catalog& c = e.state.library->catalog;
    const auto write = [&](std::int64_t id, std::string title, std::string caption) {
      auto edits = catalog::load_photo(c, id);
      ASSERT_TRUE(edits);
      edits->title = std::move(title);
      edits->caption = std::move(caption);
      ASSERT_TRUE(catalog::save_photo(c, id, *edits));
    };
    write(ids_[0], "Harbour", "Morning fog over the boats");
    write(ids_[1], "", "Only a caption");
    // A photo big enough to fill the picture box, loaded again.
    library::testing::write_picture(e.state.library->find_row(ids_[0])->path, 900, 600);
    e.state.loaded_photo.reset();
  });
  kit.settle();
  EXPECT_EQ(shown("slide-overlay/slide-title"), "Harbour");
  EXPECT_EQ(shown("slide-overlay/slide-caption"), "Morning fog over the boats");

  // The overlay: white text on black at 0.55 over the photo.
  const auto overlay = w_->find("slide-overlay");
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(overlay->background);
  const char* dir = std::getenv("ZV_SHOT_DIR");  // set to keep the picture
  const std::string png = ((dir ? std::filesystem::path(dir) : home()) / "slideshow.png").string();
  ASSERT_TRUE(w_->save_png(png));
  EXPECT_EQ(overlay->text_color, (gui::Hsla{0, 0, 1, 1}));
  const gui::RenderImage shot = w_->screenshot();
  const gui::Bounds<> b = overlay->bounds;
  const gui::Rgba8 corner = shot.pixel(int(b.origin.x + 3), int(b.origin.y + b.size.height / 2));
  const gui::Rgba8 beside = shot.pixel(int(b.origin.x - 8), int(b.origin.y + b.size.height / 2));
  // 45 % of what lies behind shows through: darker than beside it, not black.
  EXPECT_LT(corner.r + corner.g + corner.b, beside.r + beside.g + beside.b);
  EXPECT_NEAR(corner.g, beside.g * 0.45, 6);
  std::size_t white = 0;
  for (int y = int(b.origin.y); y < int(b.bottom()); ++y)
    for (int x = int(b.origin.x); x < int(b.right()); ++x) {
      const gui::Rgba8 p = shot.pixel(x, y);
      white += p.r > 230 && p.g > 230 && p.b > 230;
    }
  EXPECT_GT(white, 20u);

  click("slide-next");
  EXPECT_EQ(shown("slide-overlay/slide-title"), "(absent)");
  EXPECT_EQ(shown("slide-overlay/slide-caption"), "Only a caption");
  click("slide-next");  // neither: no overlay
  EXPECT_EQ(shown("slide-overlay"), "(absent)");
  click("slide-prev");
  click("slide-captions");  // captions off
  EXPECT_FALSE(state().slideshow_captions);
  EXPECT_EQ(shown("slide-overlay"), "(absent)");
}

TEST_F(SlideshowTest, AnEmptyListOffersTheWayBackToTheLibrary) {
  open(2, 0);
  in_editor(*w_, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::toggle_label_filter(s, h, 3);  // no photo has the green label
    });
  });
  ASSERT_TRUE(state().library->photos.empty());
  const std::string text = shown("empty-slideshow");
  EXPECT_NE(text.find("No photos to show"), std::string::npos);
  EXPECT_NE(text.find("Choose photos in Library, then come back here to show them."),
            std::string::npos);
  click("empty-slideshow-action");
  EXPECT_EQ(state().mode, library::Mode::Library);
}

TEST_F(SlideshowTest, RightStepsAndEscapeLeavesTheSlideshow) {
  open(3, 0);
  ASSERT_TRUE(w_->keystrokes("right"));
  kit.settle();
  EXPECT_EQ(position(), 1u);
  EXPECT_EQ(shown("slide-counter"), "2 / 3");
  ASSERT_TRUE(w_->keystrokes("escape"));
  kit.settle();
  EXPECT_EQ(state().mode, library::Mode::Library);
}

}  // namespace
}  // namespace photo_app::editor
