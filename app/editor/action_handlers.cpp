/*
 * Turns the photo actions of the main window into changes of the Editor's library state.
 * editor_action_table hangs the listeners on the root element; a listener opens an Editor update
 * and calls its handler, and most handlers then borrow the EditorState and LibraryHost through
 * with_library to run a rule from the first half or a library operation. The rules change the
 * state first and then ask the host to refresh, focus or notify, so they need no window of their
 * own. A few handlers, such as those for the panels, the filmstrip and fitting the photo, work on
 * the Editor, the preferences or the canvas directly.
 */
#include "app/editor/action_handlers.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/actions.h"
#include "app/editor/access.h"
#include "app/editor/handlers.h"
#include "app/editor/photo_commands.h"
#include "app/editor/preview.h"
#include "app/editor/view_controls.h"
#include "app/preferences.h"
#include "app/window/canvas_steps.h"
#include "gui/window.h"
#include "library/albums.h"
#include "library/auto_tone.h"
#include "library/commands.h"
#include "library/copy_edits.h"
#include "library/edits.h"
#include "library/history.h"
#include "library/looks.h"
#include "library/navigation.h"
#include "library/open.h"
#include "library/open_paths.h"
#include "shell/ui/learn.h"
#include "shell/ui/preferences.h"

namespace photo_app::editor {

namespace {

using library::EditorState;
using library::EditTool;
using library::LibraryHost;
using library::LibraryView;
using library::Mode;

// Runs `f(EditorState&, LibraryHost&)` with the Editor's host for this update.
template <class F>
void lib(Editor& e, gui::Window& w, gui::Context<Editor>& cx, F&& f) {
  // The callable is forwarded rather than copied, so lambdas that capture a rating or a context
  // pass through with their captures intact.
  e.with_library(&w, cx, std::forward<F>(f));
}

// The listener of one action: the bubble phase only (Div::on_action), the handler as an update
// of the Editor.
template <class A>
gui::Div listen(gui::Div root, const gui::WeakEntity<Editor>& editor, Handler handler) {
  // Capturing the reference parameter by value copies the weak handle into the listener, which
  // therefore doesn't depend on the caller's variable and doesn't keep the Editor alive. on_action
  // consumes the element and hands it back, hence the move.
  return std::move(root).on_action<A>([editor, handler](const A&, gui::Window& w, gui::App& app) {
    with_editor_update(editor, app, w, handler);
  });
}

}  // namespace

// --- the rules ---------------------------------------------------------------------------

void toggle_tool(EditorState& s, LibraryHost& h, EditTool tool) {
  // Both conditions matter: a tool that is still recorded while another mode is showing doesn't
  // count as open. With Crop recorded in Map mode, the Crop action takes the else branch and opens
  // the tool instead of clearing it.
  if (s.tool == tool && s.mode == Mode::Edit) {
    library::set_tool(s, h, EditTool::None);
  } else {
    library::set_tool(s, h, tool);
  }
}

// The cases are tried in order and the first match ends the call: slideshow, then no tool, then an
// open tool. One key press therefore undoes one layer. With a tool recorded during a slideshow,
// the first press leaves the slideshow and doesn't reach the code that clears the tool.
void close_tool(EditorState& s, LibraryHost& h, const std::function<void()>& stop_guide) {
  if (s.mode == Mode::Slideshow) {
    library::set_mode(s, h, Mode::Library);
    return;
  }
  // An empty stop_guide is allowed and makes this case do nothing. The preview and the focus stay
  // untouched here because no display state has changed.
  if (s.tool == EditTool::None) {
    if (stop_guide) stop_guide();
    return;
  }
  // Remembered before the field is cleared, because the crop check further down still has to know
  // which tool was open.
  const EditTool closed = s.tool;
  if (s.mode != Mode::Edit) library::set_mode(s, h, Mode::Edit);
  // The field is written directly rather than through set_tool, so this function itself does the
  // follow-up work: the rerender flags, the refresh, the focus and the notification.
  s.tool = EditTool::None;
  if (s.loaded_photo) {
    library::LoadedPhoto& photo = *s.loaded_photo;
    // The crop tool showed the whole frame; without it the cropped picture is rendered.
    if (closed == EditTool::Crop) photo.rerender = true;
    // The mask overlay goes away with the tool, whichever tool it was. A new render is requested
    // only if the overlay was showing, so closing Spots with no mask shown sets no rerender flag
    // here.
    if (photo.show_mask) {
      photo.show_mask = false;
      photo.rerender = true;
    }
  }
  // Comes after the flags above so that the refresh sees them. It runs even without a loaded
  // photo, as do the focus and the notification.
  h.refresh_preview(s);
  h.focus();
  h.notify();
}

// Switches to Library mode if needed, then selects the grid and drops the loaded photo, since the
// grid shows no single opened picture. Calling it again while the grid is showing leaves the same
// view and still takes the focus.
void grid_view(EditorState& s, LibraryHost& h) {
  if (s.mode != Mode::Library) library::set_mode(s, h, Mode::Library);
  s.view = LibraryView::Grid;
  s.loaded_photo.reset();
  h.focus();
  h.notify();
}

// Only the loupe in Library mode toggles back to the grid. If the view is Loupe but the mode is
// Edit, the call goes to the loupe in Library mode and loads the current photo again, so coming
// from Edit doesn't land in the grid by surprise.
void loupe_view(EditorState& s, LibraryHost& h) {
  if (s.view == LibraryView::Loupe && s.mode == Mode::Library) {
    s.view = LibraryView::Grid;
    s.loaded_photo.reset();
  } else {
    // The mode and view are settled before the photo is loaded, so load_current_photo runs with
    // the state already describing the loupe.
    if (s.mode != Mode::Library) library::set_mode(s, h, Mode::Library);
    s.view = LibraryView::Loupe;
    library::load_current_photo(s, h);
  }
  h.focus();
  h.notify();
}

void enter_slideshow(EditorState& s, LibraryHost& h, bool play) {
  // The same steps as set_mode(Slideshow): the current photo stays.
  library::set_mode(s, h, Mode::Slideshow);
  // Without play, the playing flag and the time stamp stay as set_mode left them.
  if (!play) return;
  s.slideshow_playing = true;
  // The stamp restarts the count for the first slide. An old value left here would make the time
  // since the last advance look longer than it is. The monotonic clock keeps the interval
  // independent of changes to the wall clock.
  s.slideshow_advanced_at = h.monotonic_now();
}

// The warning is a property of the loaded photo, so without one nothing flips, though the refresh
// is still requested. The rerender flag is set before the refresh because the overlay is part of
// the rendered picture.
void toggle_clipping(EditorState& s, LibraryHost& h) {
  if (s.loaded_photo) {
    s.loaded_photo->show_clipping = !s.loaded_photo->show_clipping;
    s.loaded_photo->rerender = true;
  }
  h.refresh_preview(s);
}

// Rebuilds the selection in the order of the photo rows instead of adding to it, so photos already
// selected don't appear twice. With rows 4, 7, 9 and a selection of 7, the result is 4, 7, 9. The
// current photo is left alone.
void select_all(EditorState& s, LibraryHost& h) {
  if (s.library) {
    library::Library& l = *s.library;
    l.selection.clear();
    l.selection.reserve(l.photos.size());
    for (const catalog::PhotoRow& row : l.photos) l.selection.push_back(row.id);
  }
  h.notify();
}

// Shrinks the selection to the current photo rather than to nothing. With 4, 7, 9 selected and 7
// current, 7 remains; the selection ends up empty only when there is no current photo.
void select_none(EditorState& s, LibraryHost& h) {
  if (s.library) {
    library::Library& l = *s.library;
    l.selection.clear();
    if (l.current) l.selection.push_back(*l.current);
  }
  h.notify();
}

void add_to_album_sheet(EditorState& s, LibraryHost& h) {
  if (!s.library) return;
  library::AlbumPickerSheet picker;
  for (const catalog::Collection& album : s.library->albums) {
    // Smart albums are left out of the picker, so a library holding nothing but smart albums is
    // treated below like one with no albums.
    if (!album.smart) picker.albums.emplace_back(album.id, album.name);
  }
  if (picker.albums.empty()) {
    album_name_sheet(s, h, false);  // nothing to pick: the user names a new album instead
    return;
  }
  h.open_sheet(std::move(picker));
}

namespace {
// Shared by copying and syncing, which differ only in the purpose stored in the sheet. Every
// develop group starts ticked, so the user narrows the choice down instead of building it up.
void open_groups_sheet(LibraryHost& h, library::GroupsSheet::Purpose purpose) {
  h.open_sheet(library::GroupsSheet{
      .purpose = purpose,
      .ticked = {library::kDevelopGroups.begin(), library::kDevelopGroups.end()},
  });
}
}  // namespace

void copy_settings_sheet(EditorState& s, LibraryHost& h) {
  // Copying needs one source photo, so without a current photo no sheet opens. The size of the
  // selection plays no part, unlike in syncing.
  if (!s.library || !s.library->current) return;
  open_groups_sheet(h, library::GroupsSheet::Purpose::Copy);
}

void sync_settings_sheet(EditorState& s, LibraryHost& h) {
  if (!s.library) return;
  // A selection of 0 or 1 leaves nothing to sync to, so the user gets a hint in place of the
  // sheet; 2 is the smallest size that opens it.
  if (s.library->selection.size() < 2) {
    h.show_toast(library::Toast{.message = std::string(h.texts().select_two_first)});
    h.notify();
    return;
  }
  open_groups_sheet(h, library::GroupsSheet::Purpose::Sync);
}

void print_sheet(EditorState& s, LibraryHost& h) {
  if (!s.library) return;
  // The target ids are worked out when the sheet opens and handed over with it. The stored print
  // settings go through the range check on the way in, and the stored values themselves aren't
  // reassigned here.
  h.open_sheet(library::PrintSheet{
      .photos = library::target_ids(*s.library),
      .settings = settings::print_settings_in_range(s.store.print),
  });
}

void album_name_sheet(EditorState& s, LibraryHost& h, bool smart) {
  if (!s.library) return;
  if (smart) {
    library::on_new_smart_album_click(s, h);
  } else {
    library::on_new_album_click(s, h);
  }
}

// The state parameter is unnamed because nothing is read from it, but it must stay: run_library_op
// accepts only functions taking both the state and the host.
void export_sheet(EditorState&, LibraryHost& h) {
  h.open_sheet(library::ExportSheet{});
}

// --- the handlers ------------------------------------------------------------------------

void on_show_library(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::set_mode(s, h, Mode::Library); });
}
void on_show_edit(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::set_mode(s, h, Mode::Edit); });
}
void on_show_map(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::set_mode(s, h, Mode::Map); });
}
void on_show_slideshow(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { enter_slideshow(s, h, false); });
}
void on_play_slideshow(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { enter_slideshow(s, h, true); });
}
void on_grid_view(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  show_library_grid(e, w, cx);
}
void on_loupe_view(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  // The rule is passed as a template argument, which works because its signature matches exactly;
  // rules with an extra argument, such as toggle_tool, need a lambda instead.
  run_library_op<loupe_view>(e, w, cx);
}
void on_compare_view(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) {
    library::set_library_view(s, h, LibraryView::Compare);
  });
}
void on_survey_view(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx,
      [](EditorState& s, LibraryHost& h) { library::set_library_view(s, h, LibraryView::Survey); });
}

void on_show_start(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) {
    // History is recorded while the library still exists; after the reset there would be nothing
    // left to record from. The loaded photo is dropped along with the library it came from.
    if (s.library) library::record_history(s, h);
    s.library.reset();
    s.loaded_photo.reset();
  });
  // These steps need the window or the Editor's context, so they follow the state change instead
  // of sitting inside the lambda. The lambda doesn't notify, so the call at the end is what
  // reports the change to the Editor.
  shell::learn::stop_guide(cx);
  w.focus(e.start_screen.read(cx).focus_handle);
  cx.notify();
}

void on_previous_photo(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::step_photo(s, h, -1); });
}
void on_next_photo(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::step_photo(s, h, 1); });
}
void on_select_all(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<select_all>(e, w, cx);
}
void on_select_none(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<select_none>(e, w, cx);
}
void on_toggle_before(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  toggle_before_after(e, w, cx);  // the before-after button's update
}
void on_toggle_split(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  toggle_split(e, w, cx);  // the split button's update
}
void on_toggle_side_by_side(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  toggle_side_by_side(e, w, cx);  // the side-by-side button's update
}
void on_toggle_clipping(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<toggle_clipping>(e, w, cx);
}

void on_fit_photo(Editor& e, gui::Window&, gui::Context<Editor>& cx) {
  // The fit is computed from the preview's size, so a photo whose preview hasn't arrived yet is
  // ignored just like having no photo at all.
  if (!e.state.loaded_photo || !e.state.loaded_photo->preview) return;
  const library::Preview& preview = *e.state.loaded_photo->preview;
  const double w = preview.width;
  const double h = preview.height;
  // Under reduced motion the view fits at once; otherwise it eases there.
  const std::optional<gui::Instant> start =
      cx.reduced_motion() ? std::nullopt : std::optional<gui::Instant>(cx.now());
  e.canvas.update(cx, [&](canvas::view::TileCanvas& canvas, window::CanvasContext& ccx) {
    window::canvas_fit(canvas, w, h, start, ccx);
  });
}

void on_zoom_one_to_one(Editor& e, gui::Window&, gui::Context<Editor>& cx) {
  toggle_actual_size(e, cx);
}

void on_crop_tool(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { toggle_tool(s, h, EditTool::Crop); });
}
void on_spots_tool(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { toggle_tool(s, h, EditTool::Spots); });
}
void on_masks_tool(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { toggle_tool(s, h, EditTool::Masks); });
}
void on_red_eye_tool(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { toggle_tool(s, h, EditTool::RedEye); });
}
void on_close_tool(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [&](EditorState& s, LibraryHost& h) {
    // Capturing the context by reference is fine because close_tool calls the function before it
    // returns, if at all, and doesn't store it. It is called only when no tool is open and no
    // slideshow is showing.
    close_tool(s, h, [&] { shell::learn::stop_guide(cx); });
  });
}

void on_toggle_panels(Editor& e, gui::Window&, gui::Context<Editor>& cx) {
  // Panel visibility lives in the Editor itself, so unlike the filmstrip switch this doesn't touch
  // the preferences.
  e.panels_visible = !e.panels_visible;
  cx.notify();
}

void on_toggle_filmstrip(Editor&, gui::Window&, gui::Context<Editor>& cx) {
  // The shared preferences are const, so they aren't edited in place. A full copy is made, one
  // field is flipped in it, and set_preferences receives both the previous object and the new one.
  // Starting from a copy keeps the other settings as they were.
  const std::shared_ptr<const shell::SharedPreferences> previous = shell::preferences(cx);
  auto next = std::make_shared<Preferences>(current_preferences(cx));
  next->filmstrip = !next->filmstrip;
  shell::set_preferences(previous, std::move(next), cx);
  cx.notify();
}

void on_new_library(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  // The flag separates the two library actions: true for a new library, false for opening one.
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::choose_library_folder(s, h, true); });
}
void on_open_library(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx,
      [](EditorState& s, LibraryHost& h) { library::choose_library_folder(s, h, false); });
}
void on_import(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<library::choose_and_import>(e, w, cx);
}

void on_show_in_finder(Editor& e, gui::Window&, gui::Context<Editor>& cx) {
  // Three things can stop this quietly: no library, no current photo, or a current id with no
  // matching row. It only reads the state, so it goes without a library host.
  if (!e.state.library || !e.state.library->current) return;
  const catalog::PhotoRow* row = e.state.library->find_row(*e.state.library->current);
  if (!row) return;
  cx.reveal_path(row->path);
}

void on_new_album(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { album_name_sheet(s, h, false); });
}
void on_new_smart_album(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { album_name_sheet(s, h, true); });
}
void on_add_to_album(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<add_to_album_sheet>(e, w, cx);
}
void on_save_look(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<library::open_look_name_sheet>(e, w, cx);
}
void on_copy_settings(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<copy_settings_sheet>(e, w, cx);
}
void on_sync_settings(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<sync_settings_sheet>(e, w, cx);
}
void on_show_shortcuts(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState&, LibraryHost& h) { h.open_sheet(library::ShortcutsSheet{}); });
}
void on_export(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<export_sheet>(e, w, cx);
}
void on_print(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<print_sheet>(e, w, cx);
}

void on_undo(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  // The last argument gives the direction: false undoes, true redoes.
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::undo_redo(s, h, false); });
}
void on_redo(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::undo_redo(s, h, true); });
}
void on_rate(Editor& e, std::uint8_t rating, gui::Window& w, gui::Context<Editor>& cx) {
  // The rating is captured by value and passed on unchanged; no range check happens at this level.
  lib(e, w, cx, [rating](EditorState& s, LibraryHost& h) { library::set_rating(s, h, rating); });
}
void on_set_label(Editor& e, std::uint8_t label, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [label](EditorState& s, LibraryHost& h) { library::set_label(s, h, label); });
}
void on_pick(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<library::commands::pick>(e, w, cx);
}
void on_reject(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<library::commands::reject_photos>(e, w, cx);
}
void on_unflag(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<library::commands::unflag_photos>(e, w, cx);
}
void on_rotate_left(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  // Direction is carried by the sign: -1 turns left and 1 turns right.
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::rotate(s, h, -1); });
}
void on_rotate_right(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::rotate(s, h, 1); });
}
void on_flip_photo(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::mirror(s, h); });
}
void on_reset_photo(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) { library::reset_photos(s, h); });
}
void on_auto_tone(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<library::auto_tone>(e, w, cx);
}
void on_auto_white_balance(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  lib(e, w, cx, [](EditorState& s, LibraryHost& h) {
    library::auto_white_balance(s, h, settings::WhiteBalance::Auto);
  });
}
void on_take_snapshot(Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
  run_library_op<library::commands::take_snapshot>(e, w, cx);
}

// --- the table ---------------------------------------------------------------------------

gui::Div editor_action_table(gui::Div root, gui::WeakEntity<Editor> editor) {
  // Refers to the by-value parameter, which lives until this function returns; the listeners take
  // their own copies, so they remain valid afterwards.
  const auto& ed = editor;
  // Rate and SetLabel carry their byte to the handler.
  root = std::move(root).on_action<photo::Rate>(
      [ed](const photo::Rate& a, gui::Window& w, gui::App& app) {
        // Handler is a plain function pointer with no room for a payload, so these two actions
        // can't use listen. The inner lambda reads the byte from the action and calls the handler
        // with it: Rate with value 3 ends in on_rate with rating 3.
        with_editor_update(ed, app, w, [&](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
          on_rate(e, a.value, win, cx);
        });
      });
  root = std::move(root).on_action<photo::SetLabel>(
      [ed](const photo::SetLabel& a, gui::Window& w, gui::App& app) {
        with_editor_update(ed, app, w, [&](Editor& e, gui::Window& win, gui::Context<Editor>& cx) {
          on_set_label(e, a.value, win, cx);
        });
      });
  // Each registration moves the element in and must assign the result back; dropping the
  // assignment would lose the element together with the listeners added so far. A new action
  // without a payload needs one such line and a function of the Handler type.
  root = listen<photo::ShowLibrary>(std::move(root), ed, on_show_library);
  root = listen<photo::ShowEdit>(std::move(root), ed, on_show_edit);
  root = listen<photo::ShowMap>(std::move(root), ed, on_show_map);
  root = listen<photo::ShowSlideshow>(std::move(root), ed, on_show_slideshow);
  root = listen<photo::PlaySlideshow>(std::move(root), ed, on_play_slideshow);
  root = listen<photo::GridView>(std::move(root), ed, on_grid_view);
  root = listen<photo::LoupeView>(std::move(root), ed, on_loupe_view);
  root = listen<photo::CompareView>(std::move(root), ed, on_compare_view);
  root = listen<photo::SurveyView>(std::move(root), ed, on_survey_view);
  root = listen<photo::ShowStart>(std::move(root), ed, on_show_start);
  root = listen<photo::PreviousPhoto>(std::move(root), ed, on_previous_photo);
  root = listen<photo::NextPhoto>(std::move(root), ed, on_next_photo);
  root = listen<photo::SelectAll>(std::move(root), ed, on_select_all);
  root = listen<photo::SelectNone>(std::move(root), ed, on_select_none);
  root = listen<photo::ToggleBefore>(std::move(root), ed, on_toggle_before);
  root = listen<photo::ToggleSplit>(std::move(root), ed, on_toggle_split);
  root = listen<photo::ToggleSideBySide>(std::move(root), ed, on_toggle_side_by_side);
  root = listen<photo::ToggleClipping>(std::move(root), ed, on_toggle_clipping);
  root = listen<photo::FitPhoto>(std::move(root), ed, on_fit_photo);
  root = listen<photo::ZoomOneToOne>(std::move(root), ed, on_zoom_one_to_one);
  root = listen<photo::CropTool>(std::move(root), ed, on_crop_tool);
  root = listen<photo::SpotsTool>(std::move(root), ed, on_spots_tool);
  root = listen<photo::MasksTool>(std::move(root), ed, on_masks_tool);
  root = listen<photo::RedEyeTool>(std::move(root), ed, on_red_eye_tool);
  root = listen<photo::CloseTool>(std::move(root), ed, on_close_tool);
  root = listen<photo::TogglePanels>(std::move(root), ed, on_toggle_panels);
  root = listen<photo::ToggleFilmstrip>(std::move(root), ed, on_toggle_filmstrip);
  root = listen<photo::NewLibrary>(std::move(root), ed, on_new_library);
  root = listen<photo::OpenLibrary>(std::move(root), ed, on_open_library);
  root = listen<photo::Import>(std::move(root), ed, on_import);
  root = listen<photo::ShowInFinder>(std::move(root), ed, on_show_in_finder);
  root = listen<photo::NewAlbum>(std::move(root), ed, on_new_album);
  root = listen<photo::NewSmartAlbum>(std::move(root), ed, on_new_smart_album);
  root = listen<photo::AddToAlbum>(std::move(root), ed, on_add_to_album);
  root = listen<photo::SaveLook>(std::move(root), ed, on_save_look);
  root = listen<photo::CopySettings>(std::move(root), ed, on_copy_settings);
  root = listen<photo::SyncSettings>(std::move(root), ed, on_sync_settings);
  root = listen<photo::ShowShortcuts>(std::move(root), ed, on_show_shortcuts);
  root = listen<photo::Export>(std::move(root), ed, on_export);
  root = listen<photo::Print>(std::move(root), ed, on_print);
  root = listen<photo::Undo>(std::move(root), ed, on_undo);
  root = listen<photo::Redo>(std::move(root), ed, on_redo);
  root = listen<photo::Pick>(std::move(root), ed, on_pick);
  root = listen<photo::Reject>(std::move(root), ed, on_reject);
  root = listen<photo::Unflag>(std::move(root), ed, on_unflag);
  root = listen<photo::RotateLeft>(std::move(root), ed, on_rotate_left);
  root = listen<photo::RotateRight>(std::move(root), ed, on_rotate_right);
  root = listen<photo::FlipPhoto>(std::move(root), ed, on_flip_photo);
  root = listen<photo::ResetPhoto>(std::move(root), ed, on_reset_photo);
  root = listen<photo::AutoTone>(std::move(root), ed, on_auto_tone);
  root = listen<photo::AutoWhiteBalance>(std::move(root), ed, on_auto_white_balance);
  root = listen<photo::TakeSnapshot>(std::move(root), ed, on_take_snapshot);
  // The photo-changing handlers of photo_commands.h are registered the same way as the ones above,
  // so they too must match the Handler signature.
  root = listen<photo::BlackWhite>(std::move(root), ed, on_black_white);
  root = listen<photo::PasteSettings>(std::move(root), ed, on_paste_settings);
  root = listen<photo::PastePrevious>(std::move(root), ed, on_paste_previous);
  root = listen<photo::VirtualCopy>(std::move(root), ed, on_virtual_copy);
  root = listen<photo::RemoveFromAlbum>(std::move(root), ed, on_remove_from_album);
  root = listen<photo::RemoveFromLibrary>(std::move(root), ed, on_remove_from_library);
  root = listen<photo::WriteSidecars>(std::move(root), ed, on_write_sidecars);
  root = listen<photo::SyncFolder>(std::move(root), ed, on_sync_folder);
  root = listen<photo::ExportAgain>(std::move(root), ed, on_export_again);
  // Returning the by-value parameter moves it out, so no explicit move is needed.
  return root;
}

}  // namespace photo_app::editor
