// The edit bar and the empty library in the real main window: the toolbar's items and their
// fills, its compare and tool buttons clicked as a person would, the tool hint, the overflow
// menu of a narrow window, and the empty library's texts and import button, on libraries made
// at test time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/keymap.h"
#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "app/views/library/edit_bar.h"
#include "app/views/library/editor_toolbar.h"
#include "app/views/library/grid.h"
#include "catalog/collections.h"
#include "gui/div.h"
#include "gui/platform/test/test_platform.h"
#include "library/masks.h"
#include "library/navigation.h"
#include "library/photo_list.h"
#include "shell/core/learn.h"
#include "shell/core/preferences.h"
#include "shell/ui/learn.h"
#include "shell/ui/preferences.h"
#include "ui/components/tour.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using library::EditTool;
using library::Mode;
using testing::EditorTest;
using testing::EditorWindow;

class EditBarTest : public EditorTest {
 protected:
  // The first of `photos` photos open in Edit in a window of `size`, its preview rendered.
  EditorWindow open_edit(gui::Size<> size = {1600, 900}, int photos = 2) {
    write_store_library(make_library("Bar", photos));
    app().bind_keys(photo_window_keymap());
    EditorWindow w = open_editor({}, size);
    open_first_in_edit(w);
    settle(w);
    return w;
  }
  void settle(EditorWindow& w) {
    for (int i = 0; i < 3; ++i) {
      kit.settle();
      w.draw();
    }
  }
  void set_prefs(const std::function<void(Preferences&)>& change) {
    auto next = std::make_shared<Preferences>(current_preferences(app()));
    change(*next);
    shell::set_preferences(shell::preferences(app()), next, app());
    kit.settle();
  }
  // A click a second after the last, so that no two make a double click.
  void click(EditorWindow& w, const std::string& id) {
    kit.cx.advance_clock(1s);
    ASSERT_TRUE(w.click(id)) << id;
    settle(w);
  }
  // The fill of `id` with the pointer away from it (a hovered button shows its hover fill).
  std::optional<gui::Hsla> fill(EditorWindow& w, const std::string& id) {
    w.mouse_move({2, 2});
    w.draw();
    auto e = w.find(id);
    if (!e || !e->background) return std::nullopt;
    return e->background->color;
  }
  const library::LoadedPhoto& photo(EditorWindow& w) { return *editor(w).state.loaded_photo; }
  double zoom(EditorWindow& w) { return editor(w).canvas.read(app()).view.transform.zoom; }
  void set_zoom(EditorWindow& w, double z) {
    in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      e.canvas.update(cx, [&](canvas::view::TileCanvas& c, auto&) {
        c.view.transform = {10, 10, z, 0};
        c.view.animation.reset();
      });
    });
    w.draw();
  }
  std::string hint(EditorWindow& w) {
    auto e = w.find("edit-hint");
    return e ? e->text : "<no hint>";
  }
  void follow_compare_guide() {
    shell::learn::set_guide_run(app(),
                                shell::learn::GuideRun{{{"compare", "Compare"}}, "g", "G", {}});
  }
  bool compare_done() {
    const auto& run = app().global<shell::learn::GuideRunGlobal>().run;
    return run && run->done.contains("compare");
  }
};

TEST_F(EditBarTest, TheToolbarListsItsItemsInOrderAndRedEyeComesWithAdvanced) {
  EditorWindow w = open_edit();
  const std::vector<std::string> plain = {"before-after", "split",      "side-by-side", "tool-crop",
                                          "tool-spots",   "tool-masks", "zoom-one"};
  std::vector<std::string> advanced = plain;
  advanced.insert(advanced.begin() + 6, "tool-red-eye");
  struct Case {
    bool advanced;
    const std::vector<std::string>& order;
  };
  for (const Case& c : {Case{false, plain}, Case{true, advanced}, Case{false, plain}}) {
    set_prefs([&](Preferences& p) { p.advanced = c.advanced; });
    settle(w);
    float left = -1;
    for (const std::string& id : c.order) {
      auto e = w.find(id);
      ASSERT_TRUE(e) << id << " advanced " << c.advanced;
      EXPECT_GT(e->bounds.origin.x, left) << id << " is out of order";
      if (id != "zoom-one") {
        EXPECT_EQ(e->bounds.size.height, 28) << id;  // the small size
      }
      left = e->bounds.origin.x;
    }
    EXPECT_EQ(w.find("tool-red-eye").has_value(), c.advanced);
  }
  // The crop, spots and masks buttons are where the tour points.
  for (const char* key : {"tool: crop", "tool: spots", "tool: masks"}) {
    const auto target = ui::components::tour::tour_target_bounds(app(), w.window(), key);
    ASSERT_TRUE(target) << key;
    const std::string button = std::string("tool-") + (key + 6);
    EXPECT_EQ(target->origin, w.find(button)->bounds.origin) << key;
  }
  // The bar is 44 px high with the hint at its right, inside its 12 px padding.
  const auto bar = w.find("edit-bar");
  ASSERT_TRUE(bar);
  const auto shown = w.find("edit-hint");
  ASSERT_TRUE(shown);
  EXPECT_NEAR(shown->bounds.right(), w.find("centre")->bounds.right() - 12, 1.0);
  EXPECT_EQ(shown->text, ui::texts::texts().hint_no_tool);
}

TEST_F(EditBarTest, EachButtonsTooltipNamesItsCommandAndItsOtherName) {
  EditorWindow w = open_edit();
  set_prefs([](Preferences& p) { p.advanced = true; });
  settle(w);
  const ui::texts::Texts& t = ui::texts::texts();
  struct Case {
    const char* id;
    std::string_view title;
    std::string_view description;
    std::string_view alias;
  };
  const Case cases[] = {
      {"before-after", t.before_after, t.toolbar_before_after_tip, {}},
      {"split", t.split, t.toolbar_split_tip, {}},
      {"side-by-side", t.side_by_side, t.toolbar_side_by_side_tip, {}},
      {"tool-crop", t.tool_crop, t.toolbar_crop_tip, {}},
      {"tool-spots", t.tool_spots, t.toolbar_spots_tip, t.toolbar_spots_alias},
      {"tool-masks", t.tool_masks, t.toolbar_masks_tip, t.toolbar_masks_alias},
      {"tool-red-eye", t.tool_red_eye, t.toolbar_red_eye_tip, {}},
  };
  for (const Case& c : cases) {
    auto button = w.find(c.id);
    ASSERT_TRUE(button) << c.id;
    w.mouse_move(button->bounds.center());
    kit.settle();
    kit.cx.advance_clock(600ms);
    kit.settle();
    w.draw();
    auto tip = w.find("tip");
    const std::string text = tip ? tip->text : "<no tooltip>";
    EXPECT_TRUE(text.starts_with(c.title)) << c.id << ": " << text;
    EXPECT_NE(text.find(c.description), std::string::npos) << c.id << ": " << text;
    EXPECT_EQ(text.find("Also called") != std::string::npos, !c.alias.empty()) << c.id;
    if (!c.alias.empty()) {
      EXPECT_NE(text.find(c.alias), std::string::npos) << c.id;
    }
    w.mouse_move({1, 1});
    kit.settle();
  }
}

TEST_F(EditBarTest, CompareButtonsKeepOneModeOnAndRefitOnlyAroundSideBySide) {
  EditorWindow w = open_edit();
  ASSERT_TRUE(photo(w).preview);
  const ui::theme::AccentPalette palette = ui::theme::accent_palette(app());
  follow_compare_guide();

  // From the plain view: split reports no step and keeps the zoom.
  set_zoom(w, 2);
  click(w, "split");
  EXPECT_TRUE(photo(w).split);
  EXPECT_FALSE(compare_done());
  EXPECT_DOUBLE_EQ(zoom(w), 2);
  EXPECT_EQ(fill(w, "split"), palette.surface);  // on: secondary
  // Before/after then split: the view is not refitted.
  click(w, "before-after");
  EXPECT_TRUE(photo(w).before_after);
  EXPECT_FALSE(photo(w).split);
  EXPECT_TRUE(compare_done());
  EXPECT_EQ(fill(w, "before-after"), palette.accent);  // on: primary
  EXPECT_EQ(fill(w, "split"), gui::transparent_black());
  click(w, "split");
  EXPECT_TRUE(photo(w).split);
  EXPECT_FALSE(photo(w).before_after);
  EXPECT_DOUBLE_EQ(zoom(w), 2);
  EXPECT_EQ(fill(w, "before-after"), palette.surface);  // off: secondary
  // Split twice: no compare mode.
  click(w, "split");
  EXPECT_FALSE(photo(w).split || photo(w).before_after || photo(w).side_by_side);
  // Side by side refits; before/after after it refits again.
  click(w, "side-by-side");
  EXPECT_TRUE(photo(w).side_by_side);
  EXPECT_NE(zoom(w), 2);
  set_zoom(w, 2);
  click(w, "before-after");
  EXPECT_TRUE(photo(w).before_after);
  EXPECT_FALSE(photo(w).side_by_side);
  EXPECT_NE(zoom(w), 2);
  // Side by side after split turns split off.
  click(w, "split");
  click(w, "side-by-side");
  EXPECT_TRUE(photo(w).side_by_side);
  EXPECT_FALSE(photo(w).split);
}

TEST_F(EditBarTest, WithoutALoadedPhotoTheCompareKeysMoveNothingButReportTheStep) {
  write_store_library(make_library("Grid", 2));
  app().bind_keys(photo_window_keymap());
  EditorWindow w = open_editor({}, {1400, 900});
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
  });
  settle(w);
  const std::string tile = "photo-" + std::to_string(editor(w).state.library->photos[0].id);
  click(w, tile);  // the grid takes the keyboard focus; the grid view loads no photo
  ASSERT_FALSE(editor(w).state.loaded_photo);
  struct Case {
    const char* key;
    bool step;
  };
  for (const Case& c : {Case{"y", false}, Case{"\\", true}}) {
    follow_compare_guide();
    ASSERT_TRUE(w.keystrokes(c.key)) << c.key;
    settle(w);
    EXPECT_EQ(compare_done(), c.step) << c.key;
    EXPECT_FALSE(editor(w).state.loaded_photo) << c.key;
    EXPECT_EQ(editor(w).state.mode, Mode::Library) << c.key;
  }
}

// A tool button in a window of its own, for the Editor of the main window: the toolbar shows
// only in Edit, and the button's rule also holds from another mode.
struct ToolButtonView {
  gui::Entity<Editor> editor;
  gui::AnyElement render(gui::Window&, gui::Context<ToolButtonView>& cx) {
    const Editor& e = editor.read(cx);
    return gui::div()
        .size_full()
        .p(gui::px(16))
        .child(make_tool_button(editor.downgrade(), e.state.tool, "tool-crop", "Crop",
                                "icons/crop.svg", EditTool::Crop,
                                ui::components::tooltip::Tip{.title = "Crop"}));
  }
};

TEST_F(EditBarTest, AToolButtonOpensItsToolAndClosesItWhenActive) {
  EditorWindow w = open_edit();
  const ui::theme::AccentPalette palette = ui::theme::accent_palette(app());
  struct Step {
    const char* button;
    EditTool tool;
  };
  // Crop, then spots in one click, then spots again closes it; Edit stays throughout.
  for (const Step& s : {Step{"tool-crop", EditTool::Crop}, Step{"tool-spots", EditTool::Spots},
                        Step{"tool-spots", EditTool::None}, Step{"tool-masks", EditTool::Masks}}) {
    click(w, s.button);
    EXPECT_EQ(editor(w).state.tool, s.tool) << s.button;
    EXPECT_EQ(editor(w).state.mode, Mode::Edit) << s.button;
  }
  EXPECT_EQ(fill(w, "tool-masks"), palette.surface);
  EXPECT_EQ(fill(w, "tool-crop"), gui::transparent_black());

  // From Library the button opens Edit with its tool.
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::set_mode(s, h, Mode::Library);
    });
  });
  ASSERT_EQ(editor(w).state.mode, Mode::Library);
  const gui::Entity<Editor> root = w.root();
  auto view =
      kit.cx.open_window<ToolButtonView>(gui::Size<>{300, 100}, [&](gui::Window&, gui::App& a) {
        return a.new_entity<ToolButtonView>(
            [&](gui::Context<ToolButtonView>&) { return ToolButtonView{root}; });
      });
  kit.settle();
  view.draw();
  ASSERT_TRUE(view.click("tool-crop"));
  kit.settle();
  EXPECT_EQ(editor(w).state.mode, Mode::Edit);
  EXPECT_EQ(editor(w).state.tool, EditTool::Crop);
  ASSERT_TRUE(editor(w).state.loaded_photo);

  // Its own tool still set outside Edit (as a tool key leaves it when Edit had no photo to
  // open), the button closes the tool rather than opening it again.
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::set_mode(s, h, Mode::Library);
      s.tool = EditTool::Crop;
    });
  });
  view.draw();
  ASSERT_TRUE(view.click("tool-crop"));
  kit.settle();
  EXPECT_EQ(editor(w).state.tool, EditTool::None);
}

TEST_F(EditBarTest, TheHintFollowsTheToolAndTheSelectedMasksArea) {
  EditorWindow w = open_edit({2200, 900});
  const ui::texts::Texts& t = ui::texts::texts();
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::add_mask(s, h, library::NewMaskKind::Gradient);
      library::add_mask(s, h, library::NewMaskKind::Brush);
    });
  });
  const std::uint32_t gradient = photo(w).settings.masks.at(0).id;
  const std::uint32_t brush = photo(w).settings.masks.at(1).id;
  struct Case {
    const char* what;
    EditTool tool;
    std::optional<std::uint32_t> mask;
    std::string_view hint;
  };
  const Case cases[] = {
      {"crop", EditTool::Crop, std::nullopt, t.hint_crop},
      {"spots", EditTool::Spots, std::nullopt, t.hint_spots},
      {"masks on a gradient", EditTool::Masks, gradient, t.hint_masks},
      {"masks on a brush", EditTool::Masks, brush, t.hint_brush},
      {"masks on an id no mask has", EditTool::Masks, 999u, t.hint_masks},
      {"masks with none selected", EditTool::Masks, std::nullopt, t.hint_masks},
      {"masks on a brush again", EditTool::Masks, brush, t.hint_brush},
      {"none after the brush", EditTool::None, brush, t.hint_no_tool},
      {"red eye", EditTool::RedEye, std::nullopt, t.hint_red_eye},
  };
  for (const Case& c : cases) {
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        library::set_tool(s, h, c.tool);
        s.loaded_photo->selected_mask = c.mask;
      });
    });
    settle(w);
    EXPECT_EQ(hint(w), c.hint) << c.what;
  }
}

TEST_F(EditBarTest, ANarrowWindowFoldsTheLastItemsIntoTheMoreMenu) {
  EditorWindow w = open_edit({500, 700});
  in_editor(w, [](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    e.panels_visible = false;
    cx.notify();
  });
  settle(w);
  ASSERT_TRUE(w.find("edit-bar-more-button"));
  EXPECT_TRUE(w.find("before-after"));
  EXPECT_FALSE(w.find("zoom-one"));
  EXPECT_FALSE(w.find("tool-masks"));
  // The bar stays inside the window and the hint has given up its room.
  EXPECT_LE(w.find("edit-bar")->bounds.right(), 500);
  const auto shown = w.find("edit-hint");
  EXPECT_TRUE(!shown || shown->bounds.size.width < 1 || shown->text.empty());

  // The more menu offers the hidden items, built again from the Editor, and they work.
  click(w, "edit-bar-more-button");
  const auto offered = w.find("tool-masks");
  ASSERT_TRUE(offered);
  EXPECT_NE(offered->id.to_string().find("edit-bar-more/popover"), std::string::npos);
  click(w, "tool-masks");
  EXPECT_EQ(editor(w).state.tool, EditTool::Masks);
  EXPECT_EQ(editor(w).state.mode, Mode::Edit);

  // Wide again, every item is back in the row and the more button is gone.
  w.resize({1800, 700});
  settle(w);
  EXPECT_TRUE(w.find("zoom-one"));
  EXPECT_FALSE(w.find("edit-bar-more-button"));
}

class EmptyLibraryTest : public EditBarTest {
 protected:
  std::string shown(EditorWindow& w) {
    auto e = w.find("empty-library");
    return e ? e->text : "<no empty state>";
  }
};

TEST_F(EmptyLibraryTest, TheTextsSayWhetherSomethingNarrowsTheList) {
  const ui::texts::Texts& t = ui::texts::texts();
  made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
  write_store_library(close_library("Empty"));
  EditorWindow w = open_editor({}, {1400, 900});
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
  });
  ASSERT_TRUE(editor(w).state.library);
  std::optional<std::int64_t> album;
  in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>&) {
    auto made = catalog::create_collection(e.state.library->catalog, "Trip", false, {});
    if (made) album = *made;
  });
  ASSERT_TRUE(album);

  const std::int64_t album_id = *album;
  struct Case {
    const char* what;
    std::function<void(library::Library&)> narrow;
    bool narrowed;
  };
  const Case cases[] = {
      {"nothing narrows", [](library::Library&) {}, false},
      {"search text", [](library::Library& l) { l.filter.text = "sea"; }, true},
      {"minimum rating", [](library::Library& l) { l.filter.min_rating = 3; }, true},
      {"pick flag", [](library::Library& l) { l.filter.flag = catalog::FlagFilter::Picked; }, true},
      {"colour label", [](library::Library& l) { l.filter.label = 1; }, true},
      {"edited only", [](library::Library& l) { l.filter.edited = true; }, true},
      {"an album", [&](library::Library& l) { l.source = catalog::scope::Collection{album_id}; },
       true},
      {"a keyword", [](library::Library& l) { l.source = catalog::scope::Keyword{"sea"}; }, true},
  };
  for (const Case& c : cases) {
    in_editor(w, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      library::Library& l = *e.state.library;
      l.filter = {};
      l.source = catalog::scope::All{};
      c.narrow(l);
      cx.notify();
    });
    settle(w);
    const std::string text = shown(w);
    EXPECT_TRUE(text.starts_with(c.narrowed ? t.empty_narrowed_title : t.empty_title))
        << c.what << ": " << text;
    EXPECT_NE(text.find(c.narrowed ? t.empty_narrowed_body : t.empty_body), std::string::npos)
        << c.what;
    EXPECT_NE(text.find(t.empty_import), std::string::npos) << c.what;
  }
  // The empty state measures the width the first grid lays out at.
  const auto area = w.find("photos-area");
  ASSERT_TRUE(area);
  const ui::SharedBoundsCell& cell = grid_width_cell();
  ASSERT_TRUE(cell->bounds);
  EXPECT_NEAR(cell->bounds->size.width, area->bounds.size.width, 1.0);
}

// The empty state for the main window's Editor in a window of its own: the main window shows
// its start screen, not the library view, while no library is open.
struct EmptyStateView {
  gui::Entity<Editor> editor;
  gui::AnyElement render(gui::Window& window, gui::Context<EmptyStateView>& cx) {
    gui::AnyElement shown = gui::div();
    editor.update(
        cx, [&](Editor& e, gui::Context<Editor>& ecx) { shown = empty_library(e, window, ecx); });
    return gui::div().size_full().flex().child(std::move(shown));
  }
};

TEST_F(EmptyLibraryTest, ImportPhotosOpensALibraryFirstAndThenAsksForPhotos) {
  made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
  write_store_library(close_library("Later"));
  EditorWindow w = open_editor({}, {1400, 900});
  settle(w);
  ASSERT_FALSE(editor(w).state.library);
  const gui::Entity<Editor> root = w.root();
  auto view =
      kit.cx.open_window<EmptyStateView>(gui::Size<>{800, 600}, [&](gui::Window&, gui::App& a) {
        return a.new_entity<EmptyStateView>(
            [&](gui::Context<EmptyStateView>&) { return EmptyStateView{root}; });
      });
  kit.settle();
  view.draw();
  const ui::texts::Texts& t = ui::texts::texts();
  ASSERT_TRUE(view.find("empty-library"));
  EXPECT_TRUE(view.find("empty-library")->text.starts_with(t.empty_title));

  auto& prompts = kit.cx.platform().pending_path_prompts();
  prompts.clear();
  ASSERT_TRUE(view.click("empty-library-action"));
  kit.settle();
  // The library photo.json names is opened, then the chooser asks for photos or folders.
  ASSERT_TRUE(editor(w).state.library);
  EXPECT_EQ(editor(w).state.library->catalog.folder().filename(), "Later.tarnu");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts.front().options.prompt, t.library.prompt_import);
  EXPECT_TRUE(prompts.front().options.files);
  EXPECT_TRUE(prompts.front().options.directories);
  EXPECT_TRUE(prompts.front().options.multiple);
}

}  // namespace
}  // namespace photo_app::editor
