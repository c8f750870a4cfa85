// The compare and survey views and their large photo cells, in the Editor's window with a
// library of small PNGs: which photos each view shows, the large-preview renders (two at a
// time, failures, the cache's order), the linked zoom by mouse and the survey's remove button.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/load_results.h"
#include "app/tests/editor_fixture.h"
#include "app/views/library/large_photos.h"
#include "app/views/library/photo_cell.h"
#include "catalog/previews.h"
#include "gui/image.h"
#include "imageio/export_encoder.h"
#include "library/navigation.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using testing::EditorTest;
using testing::EditorWindow;
using View = library::LibraryView;
namespace fs = std::filesystem;

// A picture of one colour, as the painter takes it (B, G, R, A).
std::shared_ptr<const gui::RenderImage> flat_picture(int w, int h, gui::Rgba8 c) {
  std::vector<std::uint8_t> bgra;
  for (int i = 0; i < w * h; ++i) bgra.insert(bgra.end(), {c.b, c.g, c.r, 255});
  return std::make_shared<const gui::RenderImage>(w, h, std::move(bgra));
}

std::shared_ptr<const imageio::Rgba8Picture> green_thumbnail() {
  auto p = std::make_shared<imageio::Rgba8Picture>();
  p->width = 8;
  p->height = 6;
  for (int i = 0; i < 48; ++i) p->pixels.insert(p->pixels.end(), {0, 255, 0, 255});
  return p;
}

class LargePhotosTest : public EditorTest {
 protected:
  void open(int photos) {
    write_store_library(make_library("views", photos));
    w_.emplace(open_editor());
    in_editor(*w_, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    });
    ASSERT_EQ(state().library->photos.size(), std::size_t(photos));
    for (const catalog::PhotoRow& row : state().library->photos) ids_.push_back(row.id);
  }
  const Editor& ed() { return editor(*w_); }
  const library::EditorState& state() { return ed().state; }
  std::int64_t id(std::size_t i) { return ids_.at(i); }

  // The library view `view` with `current` and the selection `selected` (list positions),
  // drawn once: the background work the frame asked for has not run yet.
  void show(View view, std::optional<std::size_t> current, std::vector<std::size_t> selected) {
    (void)w_->update([&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        s.library->current = current ? std::optional<std::int64_t>(id(*current)) : std::nullopt;
        s.library->selection.clear();
        for (std::size_t i : selected) s.library->selection.push_back(id(i));
        library::set_library_view(s, h, view);
      });
    });
    frame();
  }
  // One frame drawn, without running the work it asks for (TestWindow::draw runs it all).
  void frame() {
    w_->window().refresh();
    w_->window().draw(app());
  }
  // Gives the rows preview keys and, for each, a cached green thumbnail, so that the cells
  // ask for large previews and show the thumbnail meanwhile.
  void give_keys() {
    in_editor(*w_, [&](Editor& e, gui::Window&, gui::Context<Editor>&) {
      for (catalog::PhotoRow& row : e.state.library->photos) {
        row.thumb = "key-" + std::to_string(row.id);
        (void)e.state.library->thumbnails.put(row.id, {row.thumb, green_thumbnail()});
      }
    });
  }
  void set_row(std::size_t i, std::string key, bool missing = false) {
    in_editor(*w_, [&](Editor& e, gui::Window&, gui::Context<Editor>&) {
      catalog::PhotoRow* row = e.state.library->find_row(id(i));
      row->thumb = std::move(key);
      row->missing = missing;
    });
  }
  std::optional<gui::ElementSnapshot> cell(std::size_t i, std::string_view part = {}) {
    std::string path = "large-" + std::to_string(id(i));
    if (!part.empty()) path += "/" + std::string(part);
    return w_->find(path);
  }
  gui::Rgba8 pixel_at(gui::Point<> p) {
    return w_->screenshot().pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  void double_click(gui::Point<> p) {
    kit.cx.advance_clock(1s);
    for (int i = 0; i < 2; ++i) {
      w_->mouse_move(p);
      w_->mouse_down(p);
      w_->mouse_up(p);
    }
    kit.settle();
    w_->draw();
  }

  std::optional<EditorWindow> w_;
  std::vector<std::int64_t> ids_;
};

TEST_F(LargePhotosTest, CompareShowsTheCurrentPhotoBesideTheOneItIsComparedWith) {
  open(5);
  struct Case {
    const char* name;
    std::optional<std::size_t> current;
    std::vector<std::size_t> selected;
    std::optional<std::size_t> other;  // none: the hint
  };
  const Case cases[] = {
      {"alone: the next in the list", 1, {1}, 2},
      {"the last alone: the hint", 4, {4}, std::nullopt},
      {"a far photo ctrl-clicked", 0, {0, 3}, 3},
      {"several: the first other in selection order", 1, {1, 4, 2}, 4},
      {"the current selected after another", 0, {2, 0}, 2},
      {"nothing selected: the next", 2, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(View::Compare, c.current, c.selected);
    if (!c.other) {
      const auto hint = w_->find("compare-hint");
      ASSERT_TRUE(hint);
      EXPECT_EQ(hint->text, "Pick a second photo to compare with: Ctrl-click it in the grid.");
      EXPECT_FALSE(cell(*c.current));
      continue;
    }
    const auto left = cell(*c.current);
    const auto right = cell(*c.other);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->text, "Selected");
    EXPECT_EQ(right->text, "Compared with");
    EXPECT_LT(left->bounds.right(), right->bounds.origin.x + 1);
    EXPECT_NEAR(left->bounds.size.width, right->bounds.size.width, 1);
    EXPECT_FALSE(w_->find("compare-hint"));
  }
  show(View::Compare, std::nullopt, {1, 2});
  EXPECT_FALSE(cell(1));
  EXPECT_FALSE(w_->find("compare-hint"));
}

TEST_F(LargePhotosTest, SurveyCutsTheSelectionIntoNearSquareRows) {
  open(10);
  struct Case {
    std::size_t n;
    std::vector<std::size_t> rows;  // empty: the hint
  };
  const Case cases[] = {{0, {}},     {1, {}},        {2, {2}},       {4, {2, 2}},
                        {5, {3, 2}}, {9, {3, 3, 3}}, {10, {4, 4, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < c.n; ++i) selected.push_back(9 - i);  // not in list order
    show(View::Survey, c.n ? std::optional<std::size_t>(9) : std::nullopt, selected);
    if (c.rows.empty()) {
      const auto hint = w_->find("survey-hint");
      ASSERT_TRUE(hint);
      EXPECT_EQ(hint->text, "Select several photos in the grid (Ctrl-click) to see them together.");
      continue;
    }
    // Cells in selection order, row by row: each row's cells share a top, left to right.
    std::map<int, std::vector<float>> by_top;
    for (std::size_t i : selected) {
      const auto found = cell(i);
      ASSERT_TRUE(found);
      EXPECT_EQ(found->text, "");  // no caption
      ASSERT_TRUE(w_->find("survey-remove-" + std::to_string(id(i))));
      by_top[static_cast<int>(found->bounds.origin.y)].push_back(found->bounds.origin.x);
    }
    std::vector<std::size_t> rows;
    for (const auto& [top, xs] : by_top) {
      rows.push_back(xs.size());
      EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    }
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(LargePhotosTest, TwoPreviewsRenderAtATimeWhileTheThirdShowsItsThumbnail) {
  open(6);
  give_keys();
  show(View::Survey, 0, {0, 1, 2});
  // The frame drawn, the work not yet run: two renders asked for, in selection order.
  EXPECT_EQ(ed().previews_pending, (std::unordered_set<std::int64_t>{id(0), id(1)}));
  const auto third = cell(2, "frame");
  ASSERT_TRUE(third);
  const gui::Rgba8 shown = pixel_at(third->bounds.center());
  EXPECT_EQ(shown, (gui::Rgba8{0, 255, 0, 255}));

  kit.settle();  // both end; the next frame starts the third, which ends too
  w_->draw();
  EXPECT_TRUE(ed().previews_pending.empty());
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(ed().preview_cache.contains(id(i)));
    EXPECT_EQ(ed().preview_cache.at(id(i)).key, "key-" + std::to_string(id(i)));
    // The 8 x 6 photo developed as a preview, which goes up to twice a photo's size.
    EXPECT_EQ(ed().preview_cache.at(id(i)).picture->width, 16);
    EXPECT_EQ(ed().preview_cache.at(id(i)).picture->height, 12);
  }
  EXPECT_NE(pixel_at(cell(2, "frame")->bounds.center()), (gui::Rgba8{0, 255, 0, 255}));

  // Five or more photos: thumbnails only.
  show(View::Survey, 0, {0, 1, 2, 3, 4});
  kit.settle();
  EXPECT_FALSE(ed().preview_cache.contains(id(3)));
  EXPECT_FALSE(ed().preview_cache.contains(id(4)));
}

TEST_F(LargePhotosTest, NoRenderStartsWithoutAPreviewKeyOrAFile) {
  open(4);
  struct Case {
    const char* name;
    std::string key;
    bool missing;
  };
  const Case cases[] = {{"no key", "", false},
                        {"unreadable", std::string(catalog::unreadable_thumb), false},
                        {"file missing", "key-a", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_row(1, c.key, c.missing);
    set_row(2, c.key, c.missing);
    show(View::Compare, 1, {1});
    EXPECT_TRUE(cell(1) && cell(2));
    EXPECT_TRUE(ed().previews_pending.empty());
    kit.settle();
    EXPECT_TRUE(ed().preview_cache.empty());
    EXPECT_TRUE(ed().previews_failed.empty());
  }
}

TEST_F(LargePhotosTest, AFailedRenderIsTriedAgainOnlyOnceTheKeyChanges) {
  open(3);
  base::testing::write_text(state().library->photos.front().path, "not a picture");
  set_row(0, "key-1");
  show(View::Compare, 0, {0});
  ASSERT_TRUE(ed().previews_pending.contains(id(0)));
  kit.settle();
  EXPECT_EQ(ed().previews_failed.at(id(0)), "key-1");
  EXPECT_FALSE(ed().preview_cache.contains(id(0)));

  frame();  // the same key: nothing asked for
  EXPECT_FALSE(ed().previews_pending.contains(id(0)));
  set_row(0, "key-2");
  frame();
  EXPECT_TRUE(ed().previews_pending.contains(id(0)));
  kit.settle();
  EXPECT_EQ(ed().previews_failed.at(id(0)), "key-2");
}

TEST_F(LargePhotosTest, ShowingACachedPreviewMakesItTheMostRecent) {
  open(3);
  set_row(0, "key-0");
  set_row(1, "");  // its partner asks for nothing
  in_editor(*w_, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    cache_preview_picture(e, cx, "key-0", id(0), flat_picture(4, 3, {200, 0, 0, 255}));
    for (std::int64_t other = 1001; other <= 1011; ++other)
      cache_preview_picture(e, cx, "k", other, flat_picture(4, 3, {0, 0, 200, 255}));
  });
  ASSERT_EQ(ed().preview_order.front(), id(0));
  show(View::Compare, 0, {0});
  EXPECT_EQ(ed().preview_order.back(), id(0));
  EXPECT_TRUE(ed().previews_pending.empty());  // the cached one is shown, not rendered again
  // Shown in the frame: the cached picture's red.
  EXPECT_EQ(pixel_at(cell(0, "frame")->bounds.center()), (gui::Rgba8{200, 0, 0, 255}));

  in_editor(*w_, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    cache_preview_picture(e, cx, "k", 1012, flat_picture(4, 3, {0, 0, 200, 255}));
  });
  EXPECT_TRUE(ed().preview_cache.contains(id(0)));  // the 13th evicts the oldest, 1001
  EXPECT_FALSE(ed().preview_cache.contains(1001));
}

TEST_F(LargePhotosTest, ADoublePressZoomsBothPhotosAndTheWheelPansOnlyWhileZoomed) {
  open(3);
  set_row(0, "key-0");
  set_row(1, "key-1");
  in_editor(*w_, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    cache_preview_picture(e, cx, "key-0", id(0), flat_picture(40, 30, {200, 0, 0, 255}));
    cache_preview_picture(e, cx, "key-1", id(1), flat_picture(40, 30, {0, 0, 200, 255}));
  });
  show(View::Compare, 0, {0});
  w_->draw();  // the frames' bounds are known from the first frame on
  const auto frame = cell(0, "frame");
  ASSERT_TRUE(frame);
  // The current photo's frame has the accent border, the other none.
  EXPECT_GT(frame->border_color.a, 0.5f);
  EXPECT_EQ(cell(1, "frame")->border_color.a, 0.0f);

  const gui::Point<> corner{frame->bounds.origin.x + 6, frame->bounds.origin.y + 6};
  w_->scroll(corner, gui::ScrollDelta{gui::ScrollDelta::Kind::Lines, {1, 1}});
  kit.settle();
  EXPECT_FALSE(state().compare_zoom.on);

  double_click(corner);
  ASSERT_TRUE(state().compare_zoom.on);
  EXPECT_LT(state().compare_zoom.x, 0.05f);
  EXPECT_LT(state().compare_zoom.y, 0.05f);
  for (std::size_t i : {0u, 1u}) {
    SCOPED_TRACE(i);
    const auto f = cell(i, "frame");
    const auto picture = cell(i, "frame/picture");
    ASSERT_TRUE(f && picture);
    // Three times the frame's inside (its 2 px border aside), covering it.
    EXPECT_NEAR(picture->bounds.size.width, 3 * (f->bounds.size.width - 4), 2);
    EXPECT_NEAR(picture->bounds.size.height, 3 * (f->bounds.size.height - 4), 2);
    EXPECT_LE(picture->bounds.origin.x, f->bounds.origin.x + 2);
    EXPECT_LE(picture->bounds.origin.y, f->bounds.origin.y + 2);
    EXPECT_GE(picture->bounds.right(), f->bounds.right() - 2);
    EXPECT_GE(picture->bounds.bottom(), f->bounds.bottom() - 2);
  }

  // One wheel line down and right is 20 px: the focus moves back by 20 / (3 × side).
  const library::CompareZoom before = state().compare_zoom;
  w_->scroll(cell(1)->bounds.center(), gui::ScrollDelta{gui::ScrollDelta::Kind::Lines, {-1, -1}});
  kit.settle();
  const float inner_w = frame->bounds.size.width - 4;
  const float inner_h = frame->bounds.size.height - 4;
  EXPECT_NEAR(state().compare_zoom.x, before.x + 20 / (3 * inner_w), 1e-4);
  EXPECT_NEAR(state().compare_zoom.y, before.y + 20 / (3 * inner_h), 1e-4);

  double_click(corner);
  EXPECT_FALSE(state().compare_zoom.on);
  const auto whole = cell(0, "frame/picture");
  EXPECT_NEAR(whole->bounds.size.width, frame->bounds.size.width - 4, 1);
}

TEST_F(LargePhotosTest, TakingTheCurrentPhotoOutOfASurveyMakesTheFirstOtherCurrent) {
  open(4);
  show(View::Survey, 2, {2, 0, 3});
  EXPECT_GT(cell(2, "frame")->border_color.a, 0.5f);  // the current photo's accent border
  ASSERT_TRUE(w_->click("survey-remove-" + std::to_string(id(2))));
  kit.settle();
  EXPECT_EQ(state().library->selection, (std::vector<std::int64_t>{id(0), id(3)}));
  EXPECT_EQ(state().library->current, id(0));

  // Another photo's button leaves the current photo where it is.
  w_->draw();
  ASSERT_TRUE(w_->click("survey-remove-" + std::to_string(id(3))));
  kit.settle();
  EXPECT_EQ(state().library->selection, (std::vector<std::int64_t>{id(0)}));
  EXPECT_EQ(state().library->current, id(0));
  w_->draw();
  EXPECT_TRUE(w_->find("survey-hint"));
}

// Screenshots of compare and of a survey of four, with the previews rendered: the current
// photo's frame drawn in the accent colour, each cell's picture inside its frame. Set
// ZV_SHOT_DIR to keep the pictures.
TEST_F(LargePhotosTest, CompareAndSurveyScreenshotsShowTheFramedPreviews) {
  open(5);
  give_keys();
  const auto save = [&](const std::string& name) {
    const char* dir = std::getenv("ZV_SHOT_DIR");
    const std::string path = (dir ? std::filesystem::path(dir) : home()) / name;
    EXPECT_TRUE(w_->save_png(path)) << path;
  };
  const auto close_to = [](gui::Rgba8 a, gui::Rgba8 b) {
    return std::abs(a.r - b.r) < 12 && std::abs(a.g - b.g) < 12 && std::abs(a.b - b.b) < 12;
  };
  const gui::Rgba a = ui::theme::accent_palette(app()).accent.to_rgba();
  const auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255 + 0.5f); };
  const gui::Rgba8 accent{byte(a.r), byte(a.g), byte(a.b), 255};

  show(View::Compare, 0, {0});
  kit.settle();
  w_->draw();
  save("compare.png");
  const auto left = cell(0, "frame");
  const auto right = cell(1, "frame");
  ASSERT_TRUE(left && right);
  const gui::RenderImage shot = w_->screenshot();
  const float mid = left->bounds.center().y;
  EXPECT_TRUE(close_to(shot.pixel(int(left->bounds.origin.x + 1), int(mid)), accent));
  EXPECT_FALSE(close_to(shot.pixel(int(right->bounds.origin.x + 1), int(mid)), accent));
  // The developed ramp fills the middle of both frames: not the area's plain background.
  const gui::Rgba8 background = shot.pixel(int(left->bounds.origin.x - 4), int(mid));
  EXPECT_NE(shot.pixel(int(left->bounds.center().x), int(mid)), background);
  EXPECT_NE(shot.pixel(int(right->bounds.center().x), int(mid)), background);

  show(View::Survey, 1, {1, 2, 3, 4});
  kit.settle();
  w_->draw();
  save("survey-4.png");
  const gui::RenderImage four = w_->screenshot();
  for (std::size_t i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const auto f = cell(i, "frame");
    ASSERT_TRUE(f);
    const gui::Rgba8 edge = four.pixel(int(f->bounds.origin.x + 1), int(f->bounds.center().y));
    EXPECT_EQ(close_to(edge, accent), i == 1);
    EXPECT_NE(four.pixel(int(f->bounds.center().x), int(f->bounds.center().y)), background);
  }
}

// The preview render on its own: a red photo comes back red in the painter's byte order, a big
// one at the render's long edge of 2048 with its shape, and a file that does not decode (or is
// not there) gives none.
TEST(LoadLargePreviewTask, RendersInScreenOrderAtTheLargeEdgeOrGivesNone) {
  base::testing::TempFolder folder;
  const fs::path red = folder.path() / "red.png";
  {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < 30 * 20; ++i) rgb.insert(rgb.end(), {255, 0, 0});
    imageio::PixelBuffer pixels{imageio::Samples(std::move(rgb)), 30, 20, false,
                                imageio::ColourModel::Rgb};
    auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Png, {});
    ASSERT_TRUE(bytes);
    base::testing::write_text(red, std::string(bytes->begin(), bytes->end()));
  }
  const auto picture = load_large_preview_task(red, settings::Settings{});
  ASSERT_TRUE(picture);
  ASSERT_TRUE(picture->is_valid());
  const gui::Rgba8 p = picture->pixel(picture->width / 2, picture->height / 2);
  EXPECT_GT(p.r, 240);
  EXPECT_LT(p.g, 15);
  EXPECT_LT(p.b, 15);
  EXPECT_EQ(p.a, 255);

  const fs::path big = folder.path() / "big.jpg";
  library::testing::write_picture(big, 3000, 2000, imageio::ImageFormat::Jpeg);
  const auto large = load_large_preview_task(big, settings::Settings{});
  ASSERT_TRUE(large);
  EXPECT_EQ(large->width, 2048);
  EXPECT_EQ(large->height, 1365);

  const fs::path broken = folder.path() / "broken.jpg";
  base::testing::write_text(broken, "not a picture");
  EXPECT_FALSE(load_large_preview_task(broken, settings::Settings{}));
  EXPECT_FALSE(load_large_preview_task(folder.path() / "gone.jpg", settings::Settings{}));
}

}  // namespace
}  // namespace photo_app::editor
