// The sheets' switches, preset chips and group rows on stand-in sheet entities holding the
// state the sheets keep, clicked in a headless window; and the layouts of the sheets' form row
// and the panels' section title.
#include "app/editor/sheet_listeners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/panels/panel_rows.h"
#include "gui/div.h"
#include "gui/widgets/switch.h"
#include "ui/tests/kit_fixture.h"

namespace photo_app::editor {
namespace {

using settings::SettingsGroup;

struct ExportState {
  settings::Options options;
  gui::Entity<gui::widgets::InputState> long_edge_input;
};
// The order counts: a group switched on goes to the end of the list.
struct GroupsState {
  std::vector<SettingsGroup> chosen;
};
struct NameState {
  bool add_selected = false;
};
struct PrintState {
  settings::PrintSettings settings;
};

// The switch holds no state of its own here: `on` is read from the sheet entity at each render,
// and the listener changes the entity.
gui::AnyElement switch_element(const char* id, bool on, SwitchListener listener) {
  return gui::component(
      gui::widgets::Switch(gui::ElementId(id)).checked(on).on_click(std::move(listener)));
}

// The sheets' controls side by side, each wired to its own sheet entity; "closed" holds a chip
// of an export sheet that is gone.
struct Sheets {
  // These strong handles keep the sheet entities alive, as the listeners are handed weak ones.
  gui::Entity<ExportState> exporter;
  gui::Entity<GroupsState> groups;
  gui::Entity<NameState> name;
  gui::Entity<PrintState> print;
  gui::WeakEntity<ExportState> closed;
  std::vector<settings::Preset> presets;

  gui::AnyElement render(gui::Window&, gui::Context<Sheets>& cx) {
    const ExportState& e = exporter.read(cx);
    auto chips = gui::div().id("presets").flex().gap(gui::px(6));
    for (std::size_t i = 0; i < presets.size(); ++i) {
      // The index ends up in the chip's id, as in export-preset-0. The "closed" element holds a
      // chip with the same id, which is why the tests click by path, such as
      // presets/export-preset-0.
      chips = std::move(chips).child(export_preset_chip(exporter.downgrade(), i, presets[i], cx));
    }
    auto rows = gui::div().id("groups").flex();
    // Indexes 0 to 13 are cast straight to groups, so the row ids follow the enum's numbering:
    // group-1 is Tone and group-13 is Spots.
    for (std::uint8_t g = 0; g < 14; ++g) {
      rows = std::move(rows).child(
          gui::div()
              .id(gui::ElementId("group-" + std::to_string(g)))
              .size(gui::px(20))
              .on_click(on_groups_sheet_toggle(groups.downgrade(), static_cast<SettingsGroup>(g))));
    }
    namespace seg = ui::components::segmented;
    return gui::div()
        .flex()
        .flex_col()
        .gap(gui::px(4))
        .child(switch_element("export-capture", e.options.keep_capture,
                              on_export_capture_toggle(exporter.downgrade())))
        .child(switch_element("export-info", e.options.write_info,
                              on_export_info_toggle(exporter.downgrade())))
        .child(switch_element("export-mark", e.options.watermark.has_value(),
                              on_watermark_toggle(exporter.downgrade())))
        .child(std::move(chips))
        .child(std::move(rows))
        .child(switch_element("add-selected", name.read(cx).add_selected,
                              on_add_selected_toggle(name.downgrade())))
        .child(switch_element("print-fill", print.read(cx).settings.fill,
                              on_print_fill_toggle(print.downgrade())))
        .child(switch_element("print-names", print.read(cx).settings.names,
                              on_print_names_toggle(print.downgrade())))
        .child(gui::div().id("closed").child(export_preset_chip(closed, 0, presets[0], cx)))
        .child(gui::div()
                   .id("print-row")
                   .child(sheet_form_row(
                       "Paper", kPrintFormLabelWidth,
                       gui::div().id("paper-control").w(gui::px(80)).h(gui::px(20)), cx)))
        .child(gui::div()
                   .id("export-row")
                   .child(sheet_form_row(
                       "Size", kExportFormLabelWidth,
                       seg::SegmentedControl{
                           .id = "size-control",
                           .segments = {seg::Segment{.label = gui::SharedString("Any")},
                                        seg::Segment{.label = gui::SharedString("Long edge")}}},
                       cx)))
        .child(gui::div()
                   .id("caption")
                   .w(gui::px(200))
                   .child(panels::panel_section_title(ui::theme::accent_palette(cx), "Keywords")));
  }
};

class SheetListenersTest : public ::testing::Test {
 protected:
  SheetListenersTest() {
    // The entities are made inside the window's builder because the long edge input needs the
    // window to be created.
    w.emplace(kit.cx.open_window<Sheets>({800, 600}, [this](gui::Window& window, gui::App& app) {
      return app.new_entity<Sheets>([&](gui::Context<Sheets>&) {
        Sheets s;
        settings::Options start;
        start.folder = "/out/chosen";
        // Each value differs from the watermark's defaults, so a test can tell a fresh watermark
        // from the old one coming back.
        start.watermark = settings::Watermark{.text = "(c) Mine",
                                              .corner = settings::WatermarkCorner::TopLeft,
                                              .size = 9,
                                              .opacity = 20};
        s.exporter = app.new_entity<ExportState>([&](gui::Context<ExportState>&) {
          return ExportState{start, gui::widgets::InputState::create(window, app)};
        });
        s.groups = app.new_entity<GroupsState>([](gui::Context<GroupsState>&) {
          return GroupsState{{SettingsGroup::Tone, SettingsGroup::Curve}};
        });
        s.name = app.new_entity<NameState>([](gui::Context<NameState>&) { return NameState{}; });
        s.print = app.new_entity<PrintState>([](gui::Context<PrintState>&) {
          // Both values are unusable on purpose: 3 is not an accepted count per page and the
          // margin is not a number. The first click on a print switch has to bring them into
          // range.
          return PrintState{{.per_page = 3, .margin_mm = std::numeric_limits<double>::quiet_NaN()}};
        });
        // The strong handle is a temporary that dies with this statement, so the weak one left
        // over stands for a sheet that has closed. Its input can stay empty because the chip must
        // not get that far.
        s.closed = app.new_entity<ExportState>([&](gui::Context<ExportState>&) {
                        return ExportState{start, {}};
                      })
                       .downgrade();
        settings::Options web;
        // The two presets cover opposite cases: Web has a long edge and no folder, Paper a folder
        // and no long edge.
        web.quality = 70;
        web.long_edge = 2048;
        settings::Options paper;
        paper.file_type = settings::ExportFileType::Tiff;
        paper.folder = "/out/print";
        s.presets = {{"Web", web}, {"Paper", paper}};
        return s;
      });
    }));
    kit.settle();
  }
  const Sheets& sheets() { return w->root().read(kit.cx.app()); }
  const ExportState& exported() { return sheets().exporter.read(kit.cx.app()); }
  // Draws first so that the click lands on the current layout, then settles so that the listener's
  // effects are in place. A failed assertion leaves just this helper, and the calling test goes
  // on.
  void click(const char* id) {
    w->draw();
    ASSERT_TRUE(w->click(id)) << id;
    kit.settle();
  }

  // Declared before the window so that it is destroyed after it, members being destroyed in
  // reverse order.
  ui_test::Kit kit;
  std::optional<gui::TestWindow<Sheets>> w;
};

TEST_F(SheetListenersTest, TheExportSwitchesFlipAndTheWatermarkComesBackWithItsDefaults) {
  click("export-capture");
  click("export-info");
  EXPECT_FALSE(exported().options.keep_capture);
  EXPECT_FALSE(exported().options.write_info);
  // A second click shows that the listener flips the value and doesn't just clear it.
  click("export-capture");
  EXPECT_TRUE(exported().options.keep_capture);

  click("export-mark");
  EXPECT_FALSE(exported().options.watermark);
  click("export-mark");
  ASSERT_TRUE(exported().options.watermark);
  // Switching off drops the watermark whole, so switching on builds a new one: size 9, opacity 20
  // and the top left corner become 4, 70 and the bottom right, and the text is empty.
  const settings::Watermark& mark = *exported().options.watermark;
  EXPECT_EQ(mark.text, "");
  EXPECT_EQ(mark.size, 4.0f);
  EXPECT_EQ(mark.opacity, 70.0f);
  EXPECT_EQ(mark.corner, settings::WatermarkCorner::BottomRight);
}

TEST_F(SheetListenersTest, APresetReplacesTheOptionsButKeepsTheFolderWhenItHasNone) {
  w->draw();
  EXPECT_EQ(w->find("presets/export-preset-0")->text, "Web");
  EXPECT_EQ(w->find("presets/export-preset-1")->text, "Paper");

  click("presets/export-preset-0");
  EXPECT_EQ(exported().options.quality, 70);
  EXPECT_EQ(exported().options.long_edge, 2048u);
  // Web names no folder, so the one chosen in the sheet stays; it is the one option carried over.
  EXPECT_EQ(exported().options.folder, std::filesystem::path("/out/chosen"));
  EXPECT_FALSE(exported().options.watermark);  // the preset's options, whole
  // The field has its own text, which the chip must set along with the option.
  EXPECT_EQ(exported().long_edge_input.read(kit.cx.app()).value(), "2048");

  // With a folder of its own the preset's folder wins; no long edge leaves the field alone.
  click("presets/export-preset-1");
  EXPECT_EQ(exported().options.folder, std::filesystem::path("/out/print"));
  EXPECT_EQ(exported().options.file_type, settings::ExportFileType::Tiff);
  // Paper clears the option, yet the field still reads 2048, since its text is replaced just when
  // a preset brings a long edge.
  EXPECT_FALSE(exported().options.long_edge);
  EXPECT_EQ(exported().long_edge_input.read(kit.cx.app()).value(), "2048");

  // A chip of a sheet that has closed does nothing.
  click("closed/export-preset-0");
  EXPECT_EQ(exported().options.folder, std::filesystem::path("/out/print"));
}

TEST_F(SheetListenersTest, AGroupRowTwiceMovesTheGroupToTheEnd) {
  // Returns a copy read anew at each call, so no comparison sees a list from before the click.
  const auto chosen = [&] { return sheets().groups.read(kit.cx.app()).chosen; };
  click("groups/group-1");
  // From Tone, Curve the first click takes Tone out; the second appends it, giving Curve, Tone and
  // not the starting order.
  EXPECT_EQ(chosen(), std::vector<SettingsGroup>{SettingsGroup::Curve});
  click("groups/group-1");
  EXPECT_EQ(chosen(), (std::vector<SettingsGroup>{SettingsGroup::Curve, SettingsGroup::Tone}));
  click("groups/group-13");
  EXPECT_EQ(chosen(), (std::vector<SettingsGroup>{SettingsGroup::Curve, SettingsGroup::Tone,
                                                  SettingsGroup::Spots}));
}

TEST_F(SheetListenersTest, TheNameAndPrintSwitchesFlipAndThePrintSettingsComeIntoRange) {
  click("add-selected");
  EXPECT_TRUE(sheets().name.read(kit.cx.app()).add_selected);
  click("add-selected");
  EXPECT_FALSE(sheets().name.read(kit.cx.app()).add_selected);

  const auto print = [&] { return sheets().print.read(kit.cx.app()).settings; };
  click("print-fill");
  EXPECT_TRUE(print().fill);
  // Flipping one switch also corrects the other settings: 3 per page goes down to 2, and a margin
  // that is not a number becomes 10 mm.
  EXPECT_EQ(print().per_page, 2);
  EXPECT_EQ(print().margin_mm, 10.0);

  (void)sheets().print.update(kit.cx.app(), [](PrintState& p, gui::Context<PrintState>&) {
    // Values above the range are written straight into the entity, past any control. The next
    // click brings 9 per page to 4 and a margin of 80 to 50, and leaves fill as it was.
    p.settings.per_page = 9;
    p.settings.margin_mm = 80;
  });
  click("print-names");
  EXPECT_TRUE(print().names);
  EXPECT_TRUE(print().fill);
  EXPECT_EQ(print().per_page, 4);
  EXPECT_EQ(print().margin_mm, 50.0);
  (void)sheets().print.update(kit.cx.app(), [](PrintState& p, gui::Context<PrintState>&) {
    // The lower ends: 0 per page becomes 1 and a margin of -3 becomes 0.
    p.settings.per_page = 0;
    p.settings.margin_mm = -3;
  });
  click("print-fill");
  EXPECT_FALSE(print().fill);
  EXPECT_EQ(print().per_page, 1);
  EXPECT_EQ(print().margin_mm, 0.0);
}

TEST_F(SheetListenersTest, FormRowsPutTheControlAfterTheLabelColumnAndASectionTitleItsPadding) {
  w->draw();
  struct Case {
    const char* row;
    const char* control;
    float label_width;
  };
  // One row holds a plain element and the other a segmented control, so the label column is
  // measured with both kinds.
  for (const Case& c :
       {Case{"print-row", "paper-control", 120}, Case{"export-row", "size-control", 130}}) {
    const auto row = w->find(c.row), control = w->find(c.control);
    ASSERT_TRUE(row && control) << c.row;
    // Bounds are measured from the row's own left edge, and 12 is the gap after the label: the
    // controls start at 120 + 12 = 132 and 130 + 12 = 142.
    EXPECT_FLOAT_EQ(control->bounds.origin.x - row->bounds.origin.x, c.label_width + 12) << c.row;
  }
  // 12 above, 16 of line and 4 below.
  EXPECT_FLOAT_EQ(w->find("caption")->bounds.size.height, 32.0f);
}

}  // namespace
}  // namespace photo_app::editor
