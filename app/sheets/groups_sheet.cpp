/*
 * Draws a sheet of tickable settings groups that serves three purposes: copying edits, matching
 * the selected photos and saving a look. open_groups_sheet turns the library's request into a
 * GroupsSheet entity and opens it in a dialog; render draws the rows from `chosen`, and the
 * toggle, all and none handlers get a weak handle to the sheet. The confirm button works on copies
 * taken at the draw and passes them to confirm_sheet, which closes the dialog before the library
 * acts. The name input exists for a look only, and both render and confirm_sheet go by its
 * presence.
 */
#include "app/sheets/groups_sheet.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "app/editor/access.h"
#include "app/editor/sheet_listeners.h"
#include "app/looks.h"
#include "app/sheets/sheets.h"
#include "base/utf8.h"
#include "gui/div.h"
#include "gui/widgets/root.h"
#include "library/copy_edits.h"
#include "ui/components/button.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::sheets {

namespace {

namespace button = ui::components::button;

// Maps the sheet's purpose to the library's, where Match is called Sync. It is the inverse of
// sheet_purpose, so a new purpose needs a case in both. SaveLook leaves the switch for the final
// return, which gives every path a result; with no default label, compilers can warn about a
// missing case.
library::GroupsSheet::Purpose library_purpose(GroupsPurpose purpose) {
  switch (purpose) {
    case GroupsPurpose::Copy:
      return library::GroupsSheet::Purpose::Copy;
    case GroupsPurpose::Match:
      return library::GroupsSheet::Purpose::Sync;
    case GroupsPurpose::SaveLook:
      break;
  }
  return library::GroupsSheet::Purpose::SaveLook;
}

// Used once, when the sheet opens; from then on the sheet works with GroupsPurpose until
// confirm_sheet translates it back.
GroupsPurpose sheet_purpose(library::GroupsSheet::Purpose purpose) {
  switch (purpose) {
    case library::GroupsSheet::Purpose::Copy:
      return GroupsPurpose::Copy;
    case library::GroupsSheet::Purpose::Sync:
      return GroupsPurpose::Match;
    case library::GroupsSheet::Purpose::SaveLook:
      break;
  }
  return GroupsPurpose::SaveLook;
}

// Holds views and owns no text, so an instance is meant for the draw that made it and not for
// keeping.
struct PurposeTexts {
  std::string_view title;
  std::string_view description;
  std::string_view confirm;
};

// Reads the texts at every call, so the next draw after a change of language shows the new ones.
PurposeTexts purpose_texts(GroupsPurpose purpose) {
  const ui::texts::Texts& t = ui::texts::texts();
  switch (purpose) {
    case GroupsPurpose::Copy:
      return {t.library.copy_edits, t.groups_copy_hint, t.groups_copy};
    case GroupsPurpose::Match:
      return {t.match_selected, t.groups_match_hint, t.groups_apply};
    case GroupsPurpose::SaveLook:
      break;
  }
  return {t.library.save_as_look, t.groups_look_hint, t.groups_save};
}

// The confirm, with what the sheet showed when it was drawn: a look needs a name, else the
// sheet stays; otherwise the top sheet closes and the Editor, when still there, carries out
// the purpose with the groups in their order.
void confirm_sheet(GroupsPurpose purpose, const std::vector<settings::SettingsGroup>& chosen,
                   const std::optional<gui::Entity<gui::widgets::InputState>>& name_input,
                   const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app) {
  // Stays empty for Copy and Match, which have no name input; confirm_groups then receives an
  // empty name.
  std::string name;
  if (name_input) {
    name = std::string(base::trim_unicode_white_space(name_input->read(app).value()));
  }
  // Must come before close_dialog: a name such as "  " trims to nothing, and the sheet has to
  // remain open with its ticks for the user to type one.
  if (purpose == GroupsPurpose::SaveLook && name.empty()) return;
  gui::widgets::close_dialog(window, app);
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::confirm_groups(s, h, library_purpose(purpose), chosen, name);
  });
}

gui::AnyElement group_row(const gui::WeakEntity<GroupsSheet>& self, settings::SettingsGroup group,
                          bool on, const ui::theme::AccentPalette& palette) {
  const ui::texts::Texts& t = ui::texts::texts();
  // The row's id comes from the group's written name and not from its label, so it does not change
  // with the interface language and differs from row to row.
  const std::string key(settings::written_name(group));
  auto box = gui::div()
                 .id("box")
                 .w(gui::px(14))
                 .h(gui::px(14))
                 .flex_shrink_0()
                 .rounded(gui::px(3))
                 .border_1()
                 .border_color(on ? palette.accent : palette.border_strong);
  // The background is set for a ticked group only, so an empty square shows whatever lies behind
  // it.
  if (on) box = std::move(box).bg(palette.accent);
  return gui::div()
      .id(gui::ElementId(gui::SharedString("group-" + key)))
      .role(gui::Role::Switch)
      .aria_checked(on)
      .flex()
      .flex_row()
      .items_center()
      .gap(gui::px(8))
      .cursor(gui::CursorStyle::PointingHand)
      .on_click(on_groups_sheet_toggle(self, group))
      .child(std::move(box))
      .child(gui::div()
                 .text_size(gui::px(13))
                 .line_height(gui::px(18))
                 .text_color(palette.text)
                 .child(gui::SharedString(t.group_names[static_cast<std::size_t>(group)])));
}

}  // namespace

// Draws from `purpose`, `chosen` and `name_input` alone. Two things hold back a confirm: the
// button is disabled while no group is ticked, and for a look confirm_sheet also refuses a blank
// name.
gui::AnyElement GroupsSheet::render(gui::Window& window, gui::Context<GroupsSheet>& cx) {
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(cx);
  const ui::texts::Texts& t = ui::texts::texts();
  const PurposeTexts texts = purpose_texts(purpose);
  const gui::WeakEntity<GroupsSheet> self = cx.weak_entity();

  auto sheet =
      gui::div()
          .id("groups-sheet")
          .flex()
          .flex_col()
          .gap(gui::px(12))
          .child(
              sheet_title("groups-title", gui::SharedString(texts.title)).text_color(palette.text))
          .child(gui::div()
                     .id("groups-hint")
                     .text_size(gui::px(12))
                     .line_height(gui::px(16))
                     .text_color(palette.text_muted)
                     .child(gui::SharedString(texts.description)));
  if (name_input) {
    sheet = std::move(sheet).child(
        gui::div().id("look-name").child(gui::widgets::text_input(*name_input, window, cx)));
  }
  auto rows = gui::div().id("groups").flex().flex_col().gap(gui::px(6));
  // Goes through all groups and looks each one up in `chosen`, so the rows keep their places
  // however the ticks were set; the order of `chosen` has no effect on the drawing.
  for (const settings::SettingsGroup group : settings::all_settings_groups) {
    const bool on = std::find(chosen.begin(), chosen.end(), group) != chosen.end();
    rows = std::move(rows).child(group_row(self, group, on, palette));
  }
  return std::move(sheet)
      .child(std::move(rows))
      .child(gui::div()
                 .flex()
                 .flex_row()
                 .gap(gui::px(8))
                 .child(button::Button{
                     .id = gui::ElementId("groups-all"),
                     .label = gui::SharedString(t.groups_all),
                     .variant = button::ButtonVariant::Ghost,
                     .size = button::ButtonSize::Small,
                     .on_click = on_groups_all_click(self),
                 }
                            .into_element())
                 .child(button::Button{
                     .id = gui::ElementId("groups-none"),
                     .label = gui::SharedString(t.groups_none),
                     .variant = button::ButtonVariant::Ghost,
                     .size = button::ButtonSize::Small,
                     .on_click = on_groups_none_click(self),
                 }
                            .into_element()))
      .child(sheet_buttons_row(
          button::Button{
              .id = gui::ElementId("groups-ok"),
              .label = gui::SharedString(texts.confirm),
              .variant = button::ButtonVariant::Primary,
              .on_click =
                  ui::window_action([purpose = purpose, chosen = chosen, name_input = name_input,
                                     editor = editor](gui::Window& w, gui::App& app) {
                    // The captured list is the one from this draw. A later tick counts because the
                    // next draw builds a new handler with the new list.
                    confirm_sheet(purpose, chosen, name_input, editor, w, app);
                  }),
              .disabled = chosen.empty(),
          }
              .into_element(),
          gui::SharedString(t.shell.ui.cancel)));
}

// Copy and Match start from the request's groups; a look also gets its name field, empty, and
// the focus moves into the sheet as the dialog opens.
void open_groups_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                       library::GroupsSheet sheet) {
  (void)editor;
  // Taken before sheet.ticked is moved out below. `cx` is the Editor's context and supplies the
  // weak handle, which is why the `editor` argument itself is not needed.
  const GroupsPurpose purpose = sheet_purpose(sheet.purpose);
  std::optional<gui::Entity<gui::widgets::InputState>> name_input;
  if (purpose == GroupsPurpose::SaveLook) {
    gui::Entity<gui::widgets::InputState> input = gui::widgets::InputState::create(window, cx);
    // Sets a placeholder but no value, so confirming a look does nothing until the user has typed
    // a name.
    input.update(cx, [&](gui::widgets::InputState& s, gui::Context<gui::widgets::InputState>&) {
      s.placeholder(std::string(ui::texts::texts().library.look_name_hint));
    });
    name_input = std::move(input);
  }
  gui::Entity<GroupsSheet> entity = cx.new_entity<GroupsSheet>([&](gui::Context<GroupsSheet>&) {
    return GroupsSheet{
        .chosen = std::move(sheet.ticked),
        .editor = cx.weak_entity(),
        .name_input = std::move(name_input),
        .purpose = purpose,
    };
  });
  gui::widgets::open_dialog(
      window, cx,
      [entity = std::move(entity)](gui::widgets::Dialog dialog, gui::Window&, gui::App&) {
        // Passes on a copy of the handle. The lambda is not mutable, so its own handle stays
        // intact and the builder can be called again for the same sheet.
        return std::move(dialog).width(kGroupsSheetWidth).close_button(false).child(entity);
      });
}

}  // namespace photo_app::editor::sheets
