// The window's copies of cached thumbnails, and the look previews of the loaded photo.
#include "app/editor/thumbnail_tasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/tests/editor_fixture.h"
#include "library/thumbnails.h"
#include "render/looks.h"
#include "render/output_pixels.h"
#include "render/pipeline.h"

namespace photo_app::editor {
namespace {

using testing::EditorTest;
using testing::EditorWindow;

// Builds a 3 x 2 picture of one opaque colour. Each call returns a new object, so two pictures of
// equal colour still have different addresses while both live, which matters because the editor's
// map is looked up by address.
std::shared_ptr<const imageio::Rgba8Picture> rgba_picture(std::uint8_t r, std::uint8_t g,
                                                          std::uint8_t b) {
  auto picture = std::make_shared<imageio::Rgba8Picture>();
  picture->width = 3;
  picture->height = 2;
  // Six pixels of four bytes give 24 bytes; the count has to stay equal to width times height if
  // either changes.
  for (int i = 0; i < 6; ++i) picture->pixels.insert(picture->pixels.end(), {r, g, b, 255});
  return picture;
}

class ThumbnailTasksTest : public EditorTest {};

TEST_F(ThumbnailTasksTest, AThumbnailIsConvertedOnceAndForgottenWhenTheCacheLetsItGo) {
  write_store_library(make_library("thumbs", 1));
  EditorWindow w = open_editor();
  open_first_in_edit(w);
  const auto first = rgba_picture(10, 20, 30);
  const auto second = rgba_picture(40, 50, 60);
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    const auto image = thumbnail_image(e, window, first);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(thumbnail_image(e, window, first), image);  // made once
    // Column 2 of row 1 is the last of the six pixels (1 * 3 + 2 = 5), so the whole buffer has to
    // have been converted for this to hold.
    EXPECT_EQ(image->pixel(2, 1), (gui::Rgba8{10, 20, 30, 255}));
    EXPECT_EQ(thumbnail_image(e, window, nullptr), nullptr);

    // A newer read of the photo replaces the cached picture: the host hears of the old one.
    e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      // Both loads below use this one photo id and differ in the string after it, so the second
      // takes the place of the first.
      const std::int64_t id = s.library->photos.front().id;
      const auto folder = s.library->catalog.folder();
      library::photo_load_task(s, h, folder, id, "0123456789ab", first);
      library::photo_load_task(s, h, folder, id, "ba9876543210", second);
    });
    // The local pointer still owns the first picture here, so its address can't have passed to
    // another picture: a missing entry means the copy itself was let go.
    EXPECT_FALSE(e.thumbnail_images.contains(first.get()));
    EXPECT_NE(thumbnail_image(e, window, second), nullptr);
    EXPECT_TRUE(e.thumbnail_images.contains(second.get()));
  });
}

TEST_F(ThumbnailTasksTest, PicturesGoneWithoutTheCacheLeaveTheWindowsPainter) {
  write_store_library(make_library("thumbs", 1));
  EditorWindow w = open_editor();
  std::vector<gui::ImageId> gone;
  in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>&) {
    // Pictures only the Editor's copies remember, as after their library closed with its cache.
    for (int i = 0; i < 300; ++i) {
      // The cast wraps at 256, so the colours of the last 44 pictures repeat earlier ones. The
      // test's own pointer ends with this statement, and only the image's id is kept for the count
      // below.
      const auto image = thumbnail_image(e, window, rgba_picture(1, 2, std::uint8_t(i)));
      ASSERT_NE(image, nullptr);
      gone.push_back(image->id);
    }
    EXPECT_LT(e.thumbnail_images.size(), 300u);
  });
  const std::vector<gui::ImageId>& dropped = w.state().dropped_images;
  const auto swept = std::count_if(gone.begin(), gone.end(), [&](gui::ImageId id) {
    return std::find(dropped.begin(), dropped.end(), id) != dropped.end();
  });
  // Up to 44 of the 300 images may still be held when the loop ends; the other 256 or more must
  // have reached the window's dropped list.
  EXPECT_GE(swept, 256);
}

TEST(LookPreviews, EveryBuiltInLookInTableOrderAtMostOneHundredSixtyPixels) {
  // A photo of 4000 x 3000 decoded reduced to 400 x 300.
  const render::SourcePixels source = testing::ramp_source(400, 300, 4000, 3000);
  settings::Settings current;
  current.exposure = 0.5f;
  const LookPreviews previews = look_previews_task(current, source);
  const auto looks = render::builtin_looks();
  // The sizes are asserted, not just expected, because the loop indexes both lists with the same
  // i.
  ASSERT_EQ(looks.size(), 21u);
  ASSERT_EQ(previews.size(), looks.size());
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const auto& [id, picture] = previews[i];
    EXPECT_EQ(id, looks[i].id);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(std::max(picture->width, picture->height), kLookPreviewLongEdge) << id;
    // The source is 4:3, so a long edge of 160 gives 160 * 300 / 400 = 120 rows.
    EXPECT_EQ(picture->height, 120u) << id;
    EXPECT_EQ(picture->pixels.size(), std::size_t{picture->width} * picture->height * 4) << id;
  }
  // The looks differ, and each preview is the look's render with R and B exchanged.
  EXPECT_NE(previews[0].second->pixels, previews[1].second->pixels);
  // The reference needs the same source, settings, full look strength and request as the preview,
  // since the bytes are compared for equality.
  const auto rendered = render::render_develop(
      source, render::blend_look(looks[0], current, 1.0f),
      render::RenderRequest{.preview = true, .long_edge = kLookPreviewLongEdge});
  ASSERT_TRUE(rendered);
  const render::DisplayPixels rgba = render::to_display_pixels(*rendered);
  const auto& bgra = previews[0].second->pixels;
  // Compares every 97th pixel, stepping in whole pixels of four bytes so that i stays on a first
  // channel. With 160 x 120 pixels that is 198 samples, and as 97 doesn't divide the row length
  // they fall in changing columns: pixel 97 is in row 0, pixel 194 in row 1 at column 34.
  for (std::size_t i = 0; i < rgba.size(); i += 4 * 97) {
    ASSERT_EQ(bgra[i], rgba[i + 2]);
    ASSERT_EQ(bgra[i + 1], rgba[i + 1]);
    ASSERT_EQ(bgra[i + 2], rgba[i]);
    ASSERT_EQ(bgra[i + 3], 255);
  }
}

}  // namespace
}  // namespace photo_app::editor
