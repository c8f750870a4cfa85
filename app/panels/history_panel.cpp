/*
 * Builds the left column of Edit mode anew on each render: a row of tabs above a scrolling box
 * that holds the looks, the history or the versions. history_panel puts a weak handle to the
 * Editor, the palette and the texts in a Column and passes it to the function that builds the tab.
 * Those functions read the Editor's state and the catalogue while drawing; edits to the photo wait
 * for the click handlers, which reach the library through with_editor_library. The looks tab also
 * starts a background render of its previews, held back by a flag and a key kept on the loaded
 * photo.
 */
#include "app/panels/history_panel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/editor/access.h"
#include "app/editor/edit_controls.h"
#include "app/editor/result_tasks.h"
#include "app/editor/sheet_listeners.h"
#include "app/editor/thumbnail_tasks.h"
#include "app/looks.h"
#include "app/panels/history_rows.h"
#include "app/panels/panel_rows.h"
#include "app/preferences.h"
#include "catalog/catalog.h"
#include "catalog/lists.h"
#include "gui/div.h"
#include "gui/img.h"
#include "gui/window.h"
#include "library/edits.h"
#include "library/looks.h"
#include "library/panel_edits.h"
#include "library/snapshots.h"
#include "render/looks.h"
#include "ui/components/button.h"
#include "ui/components/empty.h"
#include "ui/components/slider.h"
#include "ui/components/tabs.h"
#include "ui/components/tour.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::panels {

namespace {

using gui::px;
using ui::theme::AccentPalette;

constexpr float kColumnWidth = 248;

// What every part of one render reads.
struct Column {
  // Weak, so that the handlers that copy it do not keep the Editor alive.
  gui::WeakEntity<Editor> editor;
  // The palette and the texts are references and a Column lives only for one render. A handler
  // runs later, so it copies the editor handle and never captures the Column itself.
  const AccentPalette& palette;
  const ui::texts::Texts& texts;
};

// An explanation in the small style and the muted colour.
gui::Div small_text(const AccentPalette& palette, std::string_view text) {
  return gui::div()
      .text_size(px(12))
      .line_height(px(16))
      .text_color(palette.text_muted)
      .child(gui::SharedString(std::string(text)));
}

// A list row: 32 px high, 16 px at the sides, 8 px between its parts, hover tinted, the
// selected colour when marked.
gui::Div list_row(gui::ElementId id, const AccentPalette& palette, bool marked) {
  // The hover colour is captured by value because that function can run after this call has
  // returned. The marked tint is applied at once, so capturing by reference is enough there.
  return gui::div()
      .id(std::move(id))
      .h(px(32))
      .flex_shrink_0()
      .px(px(16))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(8))
      .cursor(gui::CursorStyle::PointingHand)
      .when(marked, [&](gui::Div d) { return std::move(d).bg(palette.accent_tint); })
      .hover([bg = palette.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); });
}

// A row's name in the body style, taking the free width and cut with an ellipsis.
gui::Div row_name(gui::Hsla colour, std::string_view text) {
  // The least width of zero lets the name shrink below the width of its text. Without it a long
  // name would push the time or the delete button out of the row instead of being cut.
  return gui::div()
      .flex_1()
      .min_w(px(0))
      .truncate()
      .text_size(px(13))
      .line_height(px(18))
      .text_color(colour)
      .child(gui::SharedString(std::string(text)));
}

// A row's delete button. It ends the click there, so that the row under it does not take it
// as a click of its own.
template <class F>
gui::AnyElement delete_button(gui::ElementId id, const Column& c, F run) {
  return ui::widgets::IconButton{
      .icon = gui::widgets::icon(gui::widgets::IconName::X),
      .id = std::move(id),
      .tooltip = gui::SharedString(std::string(c.texts.library.delete_)),
      .on_click = ui::click_handler(
          [run = std::move(run)](const gui::ClickEvent& e, gui::Window& w, gui::App& a) mutable {
            // This comes before the action. In the versions list, for instance, the row's own
            // click restores the version, so a click on its button would otherwise both delete and
            // restore it.
            w.stop_propagation();
            run(e, w, a);
          })}
      .into_element();
}

// A click that runs `f(EditorState&, LibraryHost&)` on the Editor.
template <class F>
gui::Div::ClickFn library_click(const gui::WeakEntity<Editor>& editor, F f) {
  // `f` is passed on as an lvalue and not moved, because the same handler runs again on the next
  // click. The lambda is mutable so that `f` may change its own captures.
  return [editor, f = std::move(f)](const gui::ClickEvent&, gui::Window& w, gui::App& a) mutable {
    with_editor_library(editor, a, w, f);
  };
}
template <class F>
ui::WindowAction library_action(const gui::WeakEntity<Editor>& editor, F f) {
  // The same as library_click for controls that take an action without a click event, such as the
  // buttons and the empty state below.
  return ui::window_action([editor, f = std::move(f)](gui::Window& w, gui::App& a) mutable {
    with_editor_library(editor, a, w, f);
  });
}

// --- History ---------------------------------------------------------------------------------

gui::AnyElement history_tab(Editor& editor, const Column& c) {
  // The steps come newest first from recent_history_steps, which keeps the parsed settings in
  // editor.history_steps_read between renders. A render that finds the same stored texts therefore
  // parses none of them again.
  auto tab = gui::div().id("history-tab").flex().flex_col();
  // Without a library or a loaded photo the tab is an empty box; the code below dereferences both.
  if (!editor.state.library || !editor.state.loaded_photo) return tab;
  const library::LoadedPhoto& photo = *editor.state.loaded_photo;
  // A list that cannot be read is shown empty; nothing is reported.
  auto read = recent_history_steps(editor.state.library->catalog, photo.photo_id, kHistoryRows,
                                   editor.history_steps_read);
  std::vector<ListedStep> steps = read ? std::move(*read) : std::vector<ListedStep>{};
  // Read once, so that every row is judged against the same day.
  const std::int64_t now = catalog::unix_seconds(editor.host->wall_now());

  tab = std::move(tab).child(small_text(c.palette, c.texts.history_intro).py(px(12)).px(px(16)));
  // This row stands above the recorded steps and is not one of them. It is never marked as
  // current, even when the photo has its original settings.
  tab = std::move(tab).child(
      list_row("history-original", c.palette, false)
          .on_click(library_click(c.editor,
                                  [](library::EditorState& s, library::LibraryHost& h) {
                                    (void)library::reset_loaded_photo(s, h);
                                  }))
          .child(row_name(c.palette.text_muted, c.texts.library.as_it_was_taken)));
  for (std::size_t i = 0; i < steps.size(); ++i) {
    ListedStep& step = steps[i];
    // The settings are compared by value, not by step id. With steps A, B, A and the photo at A,
    // the first and third rows are both marked; when no listed step equals the photo's settings,
    // none is.
    const bool current = *step.settings == photo.settings;
    std::string time = history_time_text(step.at, now);
    gui::Div row = list_row(gui::ElementId("history", i), c.palette, current)
                       .child(row_name(c.palette.text, step.label))
                       .child(gui::div()
                                  .flex_shrink_0()
                                  .text_size(px(12))
                                  .line_height(px(16))
                                  .text_color(c.palette.text_faint)
                                  .child(gui::SharedString(std::move(time))));
    // The step is moved into the handler here, so its label, time and settings must have been used
    // for the row before this line. The handler shares ownership of the settings, and a click can
    // restore them even after the Editor's record has dropped that step.
    tab = std::move(tab).child(std::move(row).on_click(library_click(
        c.editor, [step = std::move(step)](library::EditorState& s, library::LibraryHost& h) {
          // The full entry, with its own copy of the settings, is made when the row is clicked.
          // Drawing up to 300 rows copies only pointers to settings.
          library::restore_history_step(
              s, h,
              catalog::HistoryEntry{
                  .id = step.id, .label = step.label, .at = step.at, .settings = *step.settings});
        })));
  }
  // The button is added whether or not there are steps, so it also stands under an empty list.
  return std::move(tab).child(gui::div().p(px(16)).child(ui::components::button::Button{
      .id = "clear-history",
      .label = gui::SharedString(std::string(c.texts.library.clear_the_list)),
      .variant = ui::components::button::ButtonVariant::Ghost,
      .size = ui::components::button::ButtonSize::Small,
      .on_click = library_action(c.editor, [](library::EditorState& s, library::LibraryHost& h) {
        library::clear_history(s, h);
      })}.into_element()));
}

// --- Versions --------------------------------------------------------------------------------

gui::AnyElement versions_tab(Editor& editor, const Column& c) {
  auto tab = gui::div().id("versions-tab").flex().flex_col();
  if (!editor.state.library || !editor.state.loaded_photo) return tab;
  // Read from the catalogue on every render. A failed read gives an empty list and so ends in the
  // same empty state as a photo without versions.
  auto read =
      catalog::list_snapshots(editor.state.library->catalog, editor.state.loaded_photo->photo_id);
  std::vector<catalog::Snapshot> versions =
      read ? std::move(*read) : std::vector<catalog::Snapshot>{};
  // Used by the button of the empty state and by the one under the list; a render draws one or the
  // other, with the same label.
  const auto take = [](library::EditorState& s, library::LibraryHost& h) {
    library::take_snapshot(s, h);
  };
  const gui::SharedString keep(std::string(c.texts.library.keep_this_version));
  // Returns early with the explanation and the button in one block, so the intro and the button at
  // the foot appear only with a list.
  if (versions.empty()) {
    return std::move(tab).child(gui::div().p(px(16)).child(ui::components::empty::EmptyState{
        .id = "no-snapshots",
        .icon = gui::widgets::IconName::Images,
        .title = gui::SharedString(std::string(c.texts.no_versions_title)),
        .description = gui::SharedString(std::string(c.texts.no_versions_body)),
        .action = ui::components::empty::EmptyAction{
            .label = keep,
            .run = library_action(c.editor, take)}}.into_element()));
  }
  tab = std::move(tab).child(small_text(c.palette, c.texts.versions_intro).py(px(12)).px(px(16)));
  for (catalog::Snapshot& version : versions) {
    // Copied now because the version itself is moved into the row's handler further down. The
    // delete handler needs no more than this id.
    const std::int64_t id = version.id;
    gui::Div row = list_row(gui::ElementId("snapshot-" + std::to_string(id)), c.palette, false)
                       .child(row_name(c.palette.text, version.name))
                       .child(delete_button(
                           gui::ElementId("delete-snapshot-" + std::to_string(id)), c,
                           [e = c.editor, id](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
                             with_editor_library(
                                 e, a, w, [id](library::EditorState& s, library::LibraryHost& h) {
                                   library::delete_snapshot(s, h, id);
                                 });
                           }));
    // The last use of `version` in the loop, as it is moved from here. The handler owns the whole
    // snapshot and hands it over as it was when the row was drawn.
    tab = std::move(tab).child(std::move(row).on_click(library_click(
        c.editor, [version = std::move(version)](library::EditorState& s, library::LibraryHost& h) {
          library::restore_snapshot(s, h, version);
        })));
  }
  return std::move(tab).child(gui::div().p(px(16)).child(
      ui::components::button::Button{.id = "take-snapshot",
                                     .label = keep,
                                     .variant = ui::components::button::ButtonVariant::Secondary,
                                     .size = ui::components::button::ButtonSize::Small,
                                     .on_click = library_action(c.editor, take)}
          .into_element()));
}

// --- Looks -----------------------------------------------------------------------------------

// The built-in looks, built once: building them parses their texts, which every render of
// the tab would otherwise repeat for the same fixed list.
const std::vector<render::BuiltinLook>& shown_looks() {
  // Initialised on the first call and kept until the program ends. The click handlers of the tiles
  // hold references to its elements, so the vector must stay as it is once built.
  static const std::vector<render::BuiltinLook> looks = render::builtin_looks();
  return looks;
}

// Starts the render of the look previews when the ones held are not those of the photo and
// base settings shown and none is running.
void request_look_previews(Editor& editor, const settings::Settings& base,
                           gui::Context<Editor>& cx) {
  // The caller must have checked that a photo is loaded; the optional is dereferenced without a
  // test.
  library::LoadedPhoto& photo = *editor.state.loaded_photo;
  // Previews need the source image, and one render at a time is enough. Settings changed while one
  // runs are not lost: once the flag is down, the next draw compares the key again and finds it
  // different.
  if (!photo.source_image || photo.look_previews_loading) return;
  // The key's JSON text is the costly part of a render that changes nothing: it is written
  // again only for settings other than the last ones.
  if (!editor.look_previews_base || editor.look_previews_base->base != base) {
    // The settings and their hash are replaced together, since the test above trusts the hash for
    // as long as the settings are equal.
    editor.look_previews_base =
        Editor::LookPreviewsBase{settings::clone_settings(base), look_previews_hash(base)};
  }
  // The hash covers only settings, so the photo's id is part of the key. Going from photo 7 to
  // photo 8 with equal settings reuses the hash h, yet {7, h} becomes {8, h}, and previews held
  // for another key are not taken for these.
  const std::pair<std::int64_t, std::uint64_t> key{photo.photo_id, editor.look_previews_base->key};
  if (photo.look_previews_key == key) return;
  // Set before the task starts, so that a draw in the meantime returns at the first test instead
  // of starting a second one.
  photo.look_previews_loading = true;
  // The task takes its own clone of the settings and its own copy of the source, because the
  // Editor's state may change while it runs. Detaching it lets it finish without anyone holding
  // it.
  history_preview_task(cx.weak_entity(), cx, key,
                       [base = settings::clone_settings(base), source = *photo.source_image] {
                         return look_previews_task(base, source);
                       })
      .detach();
}

// `look` must outlive the returned element, as the click handler keeps a reference to it. The
// elements of shown_looks() do.
gui::AnyElement look_tile(Editor& editor, gui::Window& window, const Column& c,
                          const render::BuiltinLook& look, bool tried) {
  // The height is fixed, so a tile takes the same room before and after its picture arrives and
  // the grid does not jump.
  auto box = gui::div()
                 .id("box")
                 .h(px(72))
                 .w_full()
                 .rounded(px(6))
                 .border(2)
                 .border_color(tried ? c.palette.accent : c.palette.border)
                 .overflow_hidden();
  // Each step here may come up empty: no photo, no preview for this look, or no image made from
  // it. The tile is then a plain framed box that can still be clicked.
  if (editor.state.loaded_photo) {
    const auto& pictures = editor.state.loaded_photo->look_previews;
    if (auto found = pictures.find(look.id); found != pictures.end()) {
      if (auto image = look_preview_image(editor, window, look.id, found->second)) {
        box = std::move(box).child(gui::div().id("picture").size_full().child(
            gui::img(std::move(image)).object_fit(gui::ObjectFit::Cover).size_full()));
      }
    }
  }
  return gui::div()
      .id(gui::ElementId("look-" + look.id))
      .flex()
      .flex_col()
      .gap(px(4))
      .min_w(px(0))
      .cursor(gui::CursorStyle::PointingHand)
      .on_click(library_click(c.editor,
                              [&look](library::EditorState& s, library::LibraryHost& h) {
                                library::try_look(s, h, look);
                              }))
      .child(std::move(box))
      .child(gui::div()
                 .id("name")
                 .truncate()
                 .text_size(px(12))
                 .line_height(px(16))
                 .text_color(tried ? c.palette.text : c.palette.text_muted)
                 .child(gui::SharedString(std::string(look_label(look.id)))));
}

// `strength` is a fraction and the slider works in percent: 0.25 is shown as 25. The default of
// 100 is the look at full strength.
gui::AnyElement strength_slider(const Column& c, float strength) {
  const gui::SharedString label(std::string(c.texts.look_strength));
  return ui::components::slider::Slider{
      .id = "look-strength",
      .label = label,
      .unit = gui::SharedString("%"),
      .tip = ui::components::tooltip::Tip{.title = label,
                                          .description = gui::SharedString(
                                              std::string(c.texts.look_strength_tip))},
      .value = static_cast<double>(strength) * 100,
      .min = 0,
      .max = 100,
      .default_value = 100,
      .step = 1,
      .on_change = ui::components::slider::change_handler(
          [e = c.editor](double v, gui::Window& w, gui::App& a) {
            // The value goes on in percent, as the slider gives it, and is not divided by 100
            // here.
            with_editor_library(e, a, w, [v](library::EditorState& s, library::LibraryHost& h) {
              library::set_look_strength(s, h, v);
            });
          })}
      .into_element();
}

gui::AnyElement looks_tab(Editor& editor, gui::Window& window, const Column& c,
                          gui::Context<Editor>& cx) {
  // Null when no look is being tried; then there is no slider and no marked tile. Otherwise it
  // points to what the Editor's state holds and is used only during this render.
  const library::AppliedLook* tried = library::open_photo_look(editor.state);
  if (editor.state.loaded_photo) {
    // While a look is tried, the previews start from the settings it was applied to. Taking the
    // photo's current settings instead would give a new key, and a new render of the previews,
    // each time those changed.
    request_look_previews(editor, tried ? tried->base : editor.state.loaded_photo->settings, cx);
  }
  auto tab = gui::div().id("looks-tab").flex().flex_col();
  tab = std::move(tab).child(small_text(c.palette, c.texts.looks_intro).pt(px(12)).px(px(16)));
  if (tried) {
    tab = std::move(tab).child(
        gui::div().pt(px(12)).px(px(16)).pb(px(8)).child(strength_slider(c, tried->strength)));
  }
  auto grid = gui::div().grid().grid_cols(2).gap(px(10)).p(px(16));
  // Iterates by reference on purpose: look_tile's handler keeps the reference, and a copy made for
  // the loop would be gone by the time of the click.
  for (const render::BuiltinLook& look : shown_looks()) {
    grid = std::move(grid).child(
        look_tile(editor, window, c, look, tried && tried->look_id == look.id));
  }
  tab = std::move(tab).child(std::move(grid));

  auto heading =
      gui::div()
          .flex()
          .flex_row()
          .items_center()
          .pr(px(8))
          .child(gui::div().flex_1().min_w(px(0)).child(
              panel_section_title(c.palette, c.texts.library.my_looks)))
          .child(ui::widgets::IconButton{
              .icon = gui::widgets::icon(gui::widgets::IconName::Plus),
              .id = "save-look",
              .tooltip = gui::SharedString(std::string(c.texts.library.save_as_look)),
              .on_click = ui::click_handler(library_click(c.editor, [](library::EditorState& s,
                                                                       library::LibraryHost& h) {
                library::open_look_name_sheet(s, h);
              }))}.into_element());
  tab = std::move(tab).child(std::move(heading));

  // A reference to the Editor's own list, used only while drawing. The handlers below keep a
  // position in it instead.
  const std::vector<settings::UserLook>& mine = editor.store().looks;
  if (mine.empty()) {
    tab = std::move(tab).child(
        small_text(c.palette, c.texts.library.my_looks_empty).px(px(16)).pb(px(16)));
  }
  // Applying and deleting both name a look by its place in the store's list, and so do the element
  // ids. The rows must keep the store's order; a sorted or filtered list would have to carry each
  // look's original index.
  for (std::size_t i = 0; i < mine.size(); ++i) {
    tab = std::move(tab).child(
        list_row(gui::ElementId("my-look", i), c.palette, false)
            .on_click(library_click(c.editor,
                                    [i](library::EditorState& s, library::LibraryHost& h) {
                                      library::apply_user_look(s, h, i);
                                    }))
            .child(row_name(c.palette.text, mine[i].name))
            .child(delete_button(gui::ElementId("delete-look-" + std::to_string(i)), c,
                                 on_delete_look_click(c.editor, i))));
  }
  return tab;
}

}  // namespace

gui::AnyElement history_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const Column c{.editor = cx.weak_entity(),
                 .palette = ui::theme::accent_palette(cx),
                 .texts = ui::texts::texts()};
  const bool advanced = current_preferences(cx).advanced;
  // 0 is the looks, 1 the history and any other value the versions. A kept 2 with the advanced
  // preference off highlights min(2, 1) = 1, while the versions remain the content.
  const std::uint8_t tab = editor.left_panel_tab();

  ui::components::tabs::PanelTabs tabs{
      .id = "edit-left",
      // Without the Versions tab, History stands for it.
      .selected = advanced ? tab : std::min<std::uint8_t>(tab, 1),
      .on_select = ui::components::tabs::select_fn(
          [e = c.editor](std::size_t index, gui::Window& w, gui::App& a) {
            // The choice is made inside an update of the Editor, with the context of that update;
            // the `cx` of this render must not be captured for it.
            with_editor_update(e, a, w, [index](Editor& ed, gui::Window&, gui::Context<Editor>& x) {
              choose_edit_left_tab(ed, index, x);
            });
          })};
  // The order of these calls sets the indexes that the selection and the content below rely on.
  // The optional tab comes last so that leaving it out does not shift the others.
  tabs.tabs.emplace_back(std::string(c.texts.library.looks));
  tabs.tabs.emplace_back(std::string(c.texts.library.history));
  if (advanced) tabs.tabs.emplace_back(std::string(c.texts.library.versions));

  // The content follows the tab kept, not the one highlighted.
  gui::AnyElement content = tab == 0   ? looks_tab(editor, window, c, cx)
                            : tab == 1 ? history_tab(editor, c)
                                       : versions_tab(editor, c);
  // The tabs keep their height and the box below takes the rest. Its least height of zero makes a
  // long list scroll inside it instead of stretching the column. The column is `relative` so that
  // the last child, placed absolutely, is measured against it.
  return gui::div()
      .id("history-panel")
      .w(px(kColumnWidth))
      .h_full()
      .flex_shrink_0()
      .flex()
      .flex_col()
      .bg(c.palette.panel)
      .border_r(1)
      .border_color(c.palette.border)
      .relative()
      .child(std::move(tabs).into_element())
      .child(gui::div()
                 .id("edit-left-scroll")
                 .flex_1()
                 .min_h(px(0))
                 .w_full()
                 .overflow_y_scroll()
                 .child(std::move(content)))
      // The tour's bubble points at the whole column.
      .child(gui::div().absolute().inset_0().size_full().on_layout(
          [](gui::Bounds<gui::Pixels> b, gui::Window& w, gui::App& a) {
            // The child spans the column edge to edge, so the bounds it is given at layout are the
            // column's own.
            ui::components::tour::record_tour_target(a, w, "looks", b);
          }));
}

}  // namespace photo_app::editor::panels
