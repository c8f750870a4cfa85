/*
 * Builds the photo window's element tree from the editor's state, the preferences and the AI
 * session. The render function sets the title and focus first, then collects the title bar's
 * controls from the helpers, stacks the bar above the body, and adds the editor's actions and any
 * toast at the end. Whether a library is open decides the window title, the leading, centre and
 * export controls, and which body is shown. Callbacks written here can run after the render has
 * returned, so they capture a weak editor handle or copied values, not references to render state.
 */
#include "app/window/photo_window.h"

#include "app/editor/action_handlers.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ai/session/session.h"
#include "app/actions.h"
#include "app/bridge_mode.h"
#include "app/editor/access.h"
#include "app/editor/canvas_input.h"
#include "app/editor/editor.h"
#include "app/editor/guide_panels.h"
#include "app/editor/handlers.h"
#include "app/editor/title_listeners.h"
#include "app/editor/view_controls.h"
#include "app/views/library/filter_bar.h"
#include "app/views/library/library_view.h"
#include "app/window/window_texts.h"
#include "base/text.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/theme.h"
#include "gui/window.h"
#include "library/utilities.h"
#include "shell/core/app.h"
#include "shell/ui/about.h"
#include "shell/ui/actions.h"
#include "shell/ui/preferences.h"
#include "shell/ui/settings/settings.h"
#include "ui/chrome/doc_title.h"
#include "ui/chrome/title_bar.h"
#include "ui/component.h"
#include "ui/components/button.h"
#include "ui/components/kbd.h"
#include "ui/components/menu.h"
#include "ui/components/segmented.h"
#include "ui/components/toast.h"
#include "ui/components/tooltip.h"
#include "ui/components/tour.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::window {

namespace {

using editor::Editor;
using gui::div;
using gui::px;
using ui::components::overflow::OverflowItem;
using ui::components::segmented::Segment;
using ui::components::segmented::SegmentedControl;
using ui::components::tooltip::Tip;
using IconName = gui::widgets::IconName;

// The document title's chip: an amber of hue 0.125 at 112/255 lightness.
constexpr gui::Hsla kDocTitleColor = gui::hsla(0.125f, 1.0f, 112.0f / 255.0f, 1.0f);

}  // namespace

// The layout callback runs after this function has returned, so it owns a string copy of the id; a
// captured view could point at text that is gone by then. The element id is copied for the same
// reason. The child is moved in, so the caller's element is used up.
gui::AnyElement tour_target(std::string_view id, gui::AnyElement child) {
  return div()
      .id(gui::ElementId(gui::SharedString(std::string(id))))
      .relative()
      .on_layout(
          [target = std::string(id)](gui::Bounds<gui::Pixels> b, gui::Window& w, gui::App& a) {
            ui::components::tour::record_tour_target(a, w, target, b);
          })
      .child(std::move(child));
}

// The wrappers the title bar's tour targets are built with: a button, a segmented control.
gui::AnyElement arena_element_title_bar(std::string_view id,
                                        ui::components::button::Button button) {
  // The button is consumed here, and the target id is separate from the button's own id. Both
  // levels therefore have an id of their own, even where the two texts are equal, as with
  // "export".
  return tour_target(id, std::move(button).into_element());
}
gui::AnyElement arena_element_title_bar_2(std::string_view id, SegmentedControl control) {
  return tour_target(id, std::move(control).into_element());
}

ChipLabel ai_chip_label(std::span<const shell::ai::ConnectedClient> clients, bool working) {
  const ui::texts::AiConnectTexts& t = ui::texts::ai_connect_texts();
  // The first assistant to arrive names the chip; a later one of the same name changes nothing.
  if (clients.empty()) {
    // With no client there is no name to show, so the working flag changes the dot's colour and
    // leaves the label alone. Returning here also keeps the front() call below off an empty span,
    // where it would be undefined.
    return {std::string(t.chip_on), working ? "primary.background" : "muted.foreground"};
  }
  const std::string& first = clients.front().name;
  // The client's name replaces the "client" placeholder in both texts. For clients A then B, the
  // label names A whether or not a call is running; working picks the sentence and switches the
  // dot between the primary and success colours.
  return working ? ChipLabel{base::fill_placeholders(t.chip_working, {{"client", first}}),
                             "primary.background"}
                 : ChipLabel{base::fill_placeholders(t.chip_connected, {{"client", first}}),
                             "success.background"};
}

namespace {

// Gives no element when there is no session or the session is off, so the caller adds nothing to
// the title bar and leaves no empty gap. The session's activity, when present, is what counts as
// working for the label and the dot.
std::optional<gui::AnyElement> ai_connect_chip(gui::App& app) {
  const auto session = shell::ai::session(app);
  if (!session) return std::nullopt;
  const shell::ai::Session& s = session->read(app);
  if (!s.on()) return std::nullopt;
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(app);
  const ChipLabel chip = ai_chip_label(s.clients, s.activity.has_value());
  const gui::Hsla fg = theme.color("foreground");
  return div()
      .id("ai-connect-chip")
      .flex()
      .flex_row()
      .items_center()
      .h(px(24))
      .min_w(px(28))
      .px(px(10))
      .gap(px(6))
      .ml(px(4))
      .rounded(px(9999))
      .border_1()
      .border_color(theme.color("border"))
      .bg(fg.opacity(0.05f))
      .hover([fg](gui::StyleRefinement s) { return std::move(s).bg(fg.opacity(0.09f)); })
      .cursor(gui::CursorStyle::PointingHand)
      .text_size(px(12))
      .text_color(fg.opacity(0.82f))
      .tooltip(Tip::builder(
          Tip{.title = gui::SharedString(std::string(ui::texts::ai_connect_texts().chip_tip))}))
      .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                gui::App&) { w.prevent_default(); })
      .on_click(shell::settings::open_ai_connect_on_click)
      .child(div().size(px(6)).rounded(px(9999)).bg(theme.color(chip.color_key)))
      .child(gui::widgets::icon_path("icons/bot.svg").size(px(12)))
      .child(div().max_w(px(200)).overflow_hidden().whitespace_nowrap().child(
          gui::SharedString(chip.label)));
}

// The selected segment is the editor's mode cast to an index, and a click hands the segment's
// index back to the editor. The order of the segments must therefore match the numeric values of
// the mode: moving a segment without changing the mode's values would highlight one workspace and
// open another.
SegmentedControl workspace_switch(const Editor& editor, gui::WeakEntity<Editor> self) {
  const ui::texts::Texts& t = ui::texts::texts();
  const WindowTexts& w = window_texts();
  const auto segment = [](std::string_view label, std::string_view tip,
                          std::optional<std::string_view> key) {
    Tip card{.title = gui::SharedString(std::string(label)),
             .description = gui::SharedString(std::string(tip))};
    // The key is put on the tip card and is not bound to anything here, so a changed shortcut
    // needs its text changed here too. Map and slideshow pass no key, and their cards go without
    // one.
    if (key) card.key_binding = gui::SharedString(std::string(*key));
    return Segment{.label = gui::SharedString(std::string(label)), .tip = std::move(card)};
  };
  return SegmentedControl{
      .id = "workspace",
      .segments = {segment(t.view_library, w.library_tip, "g"),
                   segment(t.view_edit, w.edit_tip, "d"),
                   segment(t.view_map, w.map_tip, std::nullopt),
                   segment(t.view_slideshow, w.slideshow_tip, std::nullopt)},
      .selected = static_cast<std::size_t>(editor.mode()),
      .on_change = ui::components::segmented::change_handler(
          [self](std::size_t index, gui::Window& window, gui::App& app) {
            editor::on_workspace_click(self, index, window, app);
          }),
  };
}

// Both forms of the mode control, the segments and the menu entry, store their choice through this
// function. It sets one field of the preferences; the controls show the new value when they are
// next built from them.
void set_advanced(bool on, gui::App& app) {
  shell::update_preferences(app, [on](shell::ShellPreferences& p) { p.advanced = on; });
}

// Builds the mode control twice: as segments for the bar and as an entry for the overflow menu.
// The segments name both modes and mark the current one, while the menu entry names the mode it
// would switch to. With advanced on, the entry reads as the simple mode and stores false. It
// captures the value read in this render, so the label and the action agree with each other.
OverflowItem mode_switch(gui::App& app) {
  const ui::texts::HomeTexts& home = ui::texts::home_texts();
  const bool advanced = shell::preferences(app)->shell_part().advanced;
  const Tip tip{
      .title = gui::SharedString(fmt::format("{} / {}", home.mode_simple, home.mode_advanced)),
      .description = gui::SharedString(std::string(window_texts().mode_tip))};
  // Index 0 is simple and index 1 is advanced. The segment order, the selected index and the index
  // == 1 test in the handler all rest on this numbering and have to change together.
  SegmentedControl control{
      .id = "mode-switch",
      .segments = {Segment{.label = gui::SharedString(std::string(home.mode_simple)), .tip = tip},
                   Segment{.label = gui::SharedString(std::string(home.mode_advanced)),
                           .tip = tip}},
      .selected = advanced ? 1u : 0u,
      .on_change = ui::components::segmented::change_handler(
          [](std::size_t index, gui::Window&, gui::App& a) { set_advanced(index == 1, a); }),
      .compact = true,
  };
  return OverflowItem{
      .element = arena_element_title_bar_2("mode", std::move(control)),
      .menu_entry = ui::components::menu::MenuEntry{
          .id = "mode-switch-menu",
          .label = gui::SharedString(std::string(advanced ? home.mode_simple : home.mode_advanced)),
          .action = ui::window_action(
              [advanced](gui::Window&, gui::App& a) { set_advanced(!advanced, a); }),
          .icon = IconName::SlidersHorizontal,
      }};
}

OverflowItem help_button(const Editor& editor, gui::WeakEntity<Editor> self) {
  const std::string_view help = window_texts().help;
  // The bar's button and the menu entry are made separately: the button gets the editor to build
  // itself from, while the entry's action holds just the weak handle, since it may run after this
  // render.
  return OverflowItem{.element = editor::help_toggle_button(editor, self),
                      .menu_entry = ui::components::menu::MenuEntry{
                          .id = "help-menu",
                          .label = gui::SharedString(std::string(help)),
                          .action = ui::window_action([self](gui::Window& w, gui::App& a) {
                            editor::on_help_menu_click(self, w, a);
                          }),
                          .icon = IconName::CircleQuestionMark,
                      }};
}

// The click handler is a plain function and captures no editor handle. The key text serves the
// tooltip alone; the binding itself is not made here.
gui::AnyElement export_button() {
  const WindowTexts& w = window_texts();
  constexpr std::string_view kExportKeys = "secondary-shift-e";
  ui::components::button::Button button{
      .id = "export",
      .label = gui::SharedString(std::string(w.export_label)),
      .variant = ui::components::button::ButtonVariant::Primary,
      .icon = IconName::Download,
      .tooltip = Tip{.title = gui::SharedString(std::string(w.export_label)),
                     .description = gui::SharedString(std::string(w.export_tip)),
                     .key_binding = gui::SharedString(std::string(kExportKeys))},
      .on_click = ui::window_action(&editor::on_export_button_click),
  };
  return arena_element_title_bar("export", std::move(button));
}

// Takes a library by reference, so it can be called only while one is open. The elements appear in
// the bar in the order they are pushed: home, document title, separator line, undo, redo.
std::vector<gui::AnyElement> leading_controls(const library::Library& library,
                                              const gui::widgets::Theme&,
                                              const ui::theme::AccentPalette& palette) {
  const ui::texts::Texts& t = ui::texts::texts();
  const WindowTexts& w = window_texts();
  std::vector<gui::AnyElement> leading;
  leading.push_back(ui::widgets::IconButton{.icon = gui::widgets::icon_path("icons/house.svg"),
                                            .id = "home",
                                            .tooltip = gui::SharedString(std::string(t.home)),
                                            .action = gui::BoxedAction(photo::ShowStart{})}
                        .into_element());
  // The title is the stem of the catalog's folder, the same text the window title uses. The detail
  // line puts the library's total in place of the "n" placeholder.
  leading.push_back(ui::chrome::DocTitle{
      .title = gui::SharedString(library::file_stem_string(library.catalog.folder())),
      .detail = gui::SharedString(
          base::fill_placeholders(w.photo_count, {{"n", fmt::format("{}", library.counts.all)}})),
      .color = kDocTitleColor,
      .icon = IconName::Aperture}
                        .into_element());
  leading.push_back(div().w(px(1)).h(px(18)).mx(px(6)).bg(palette.border));
  // Makes the undo and redo buttons by one rule. The last group on the stack names the step in the
  // tooltip: with groups "Crop" and then "Rotate" on it, the tooltip names "Rotate". An empty
  // stack gives the plain text and a disabled button, and it has to be tested before back() is
  // called, which is undefined on an empty deque.
  const auto history_button = [](std::string_view id, std::string_view icon, std::string_view plain,
                                 std::string_view with_step,
                                 const std::deque<library::ChangeGroup>& stack,
                                 gui::BoxedAction action) {
    const std::string tip =
        stack.empty() ? std::string(plain)
                      : base::fill_placeholders(with_step, {{"step", stack.back().label}});
    return ui::widgets::IconButton{
        .icon = gui::widgets::icon_path(gui::SharedString(std::string(icon))),
        .id = gui::ElementId(gui::SharedString(std::string(id))),
        .tooltip = gui::SharedString(tip),
        .action = std::move(action),
        .disabled = stack.empty()}
        .into_element();
  };
  leading.push_back(history_button("undo", "icons/undo-2.svg", t.undo, w.undo_step,
                                   library.undo_stack, gui::BoxedAction(photo::Undo{})));
  leading.push_back(history_button("redo", "icons/redo-2.svg", t.redo, w.redo_step,
                                   library.redo_stack, gui::BoxedAction(photo::Redo{})));
  return leading;
}

// Keyboard focus goes to the photos area when nothing useful holds it: no focus, the root's
// own handle, or a handle no element of the last frame tracked. A live input keeps it, and so
// does a handle focused since that frame (a context menu that has just opened).
void apply_focus_rule(Editor& editor, gui::Window& window) {
  const std::optional<gui::FocusHandle> focused = window.focused();
  // The test for no focus comes first because the others need a handle. The root tracks
  // window_focus, so that handle can count as rendered; it is compared by id here, or focus
  // resting on the root would never move on to the photos.
  if (!focused || focused->id() == editor.window_focus.id() ||
      (!window.focused_is_rendered() && !window.focus_moved_since_frame())) {
    window.focus(editor.photos_focus);
  }
}

gui::AnyElement body(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  // A zero minimum height lets this flex child shrink below its content's height, so tall content
  // stays inside the space left under the title bar instead of stretching the column.
  auto body = div().flex_1().min_h(px(0));
  if (editor.library()) {
    return std::move(body).child(editor::library_view(editor, window, cx));
  }
  // Here too a zero minimum, now on the width, lets the start screen give way when the help panel
  // joins the row, instead of pushing the panel out of the window.
  auto row = div().size_full().flex().child(
      div().flex_1().min_w(px(0)).h_full().child(editor.start_screen));
  if (editor.help_open) row = std::move(row).child(editor::help_panel(editor, window, cx));
  return std::move(body).child(std::move(row));
}

}  // namespace

gui::AnyElement render_photo_window(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const std::optional<library::Library>& library = editor.library();
  window.set_window_title(library ? library::file_stem_string(library->catalog.folder())
                                  : std::string(shell::app().name));
  // Without a library the focus is left where it is, since the photos area it would go to belongs
  // to the library views.
  if (library) apply_focus_rule(editor, window);

  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
  const gui::widgets::Theme& theme = gui::widgets::Theme::global(cx);
  // Handlers stored in the element tree hold this weak handle, so the tree does not keep the
  // editor alive.
  const gui::WeakEntity<Editor> self = cx.weak_entity();

  // The order of the pushes is the order in the bar. The chip and the export button carry no menu
  // entry, while the mode switch and the help button bring one for the overflow menu. The export
  // button is added only with an open library.
  std::vector<OverflowItem> trailing;
  if (auto chip = ai_connect_chip(cx)) trailing.push_back({std::move(*chip), std::nullopt});
  trailing.push_back(mode_switch(cx));
  trailing.push_back(help_button(editor, self));
  if (library) trailing.push_back({export_button(), std::nullopt});

  // Without a library the leading list is empty and there is no centre, so the bar keeps just the
  // trailing controls.
  ui::chrome::TitleBar bar{
      .leading =
          library ? leading_controls(*library, theme, palette) : std::vector<gui::AnyElement>{},
      .trailing = std::move(trailing),
      .center = library ? std::optional<gui::AnyElement>(arena_element_title_bar_2(
                              "workspaces", workspace_switch(editor, self)))
                        : std::nullopt,
      .menu = true,
      .transparent = false,
      .center_fixed = true,
  };

  // The root tracks the editor's window_focus, the handle the focus rule treats as holding nothing
  // useful. Each builder call consumes the element and returns it, so later additions must assign
  // the result back to root.
  auto root = div()
                  .id("photo")
                  .flex()
                  .flex_col()
                  .size_full()
                  .relative()
                  .bg(palette.panel)
                  .text_color(palette.text)
                  .key_context("PhotoWindow")
                  .track_focus(editor.window_focus)
                  .on_action<shell::SetAppearance>(
                      [](const shell::SetAppearance& a, gui::Window&, gui::App& app) {
                        shell::handle_set_appearance(a, app);
                      })
                  .on_action<shell::About>([](const shell::About&, gui::Window& w, gui::App& app) {
                    shell::open_about_box(w, app);
                  })
                  .on_action<shell::ContactSupport>(
                      [](const shell::ContactSupport&, gui::Window&, gui::App& app) {
                        app.open_url("mailto:" + std::string(kSupportAddress));
                      })
                  .on_action<shell::Minimize>(
                      [](const shell::Minimize&, gui::Window& w, gui::App&) { w.minimize(); })
                  .on_action<shell::ZoomWindow>(
                      [](const shell::ZoomWindow&, gui::Window& w, gui::App&) { w.zoom(); })
                  .on_drop<gui::ExternalPaths>(
                      [self](const gui::ExternalPaths& dropped, gui::Window& w, gui::App& app) {
                        (void)self.update(app, [&](Editor& e, gui::Context<Editor>& c) {
                          // The inner lambda captures the dropped paths and the window by
                          // reference, which relies on the update running it before this handler
                          // returns. The update's result is discarded, so a failed update is not
                          // reported.
                          editor::open_dropped_paths(e, dropped.paths, w, c);
                        });
                      })
                  .child(std::move(bar).into_element())
                  .child(body(editor, window, cx))
                  .child(editor.tour);
  root = editor::editor_action_table(std::move(root), self);
  if (auto toast = ui::components::toast::toast_view(window, cx)) {
    // The toast is added after the bar, the body and the tour, which makes it the last child of
    // the root.
    root = std::move(root).child(std::move(*toast));
  }
  return root;
}

}  // namespace photo_app::window
