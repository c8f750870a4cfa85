#include "app/panels/inspector_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/editor/access.h"
#include "app/editor/inspector_listeners.h"
#include "app/editor/library_listeners.h"
#include "app/editor/menus_chips.h"
#include "app/looks.h"
#include "app/panels/inspector_rows.h"
#include "app/panels/panel_rows.h"
#include "app/panels/smart_rules.h"
#include "app/views/library/grid_tile.h"
#include "app/views/map/web_map.h"
#include "app/window/update_steps.h"
#include "catalog/collections.h"
#include "catalog/export_helpers.h"
#include "catalog/photos.h"
#include "catalog/stored_settings.h"
#include "gui/detail/block_pool.h"
#include "gui/div.h"
#include "gui/widgets/input.h"
#include "gui/widgets/popover.h"
#include "gui/widgets/tooltip.h"
#include "gui/window.h"
#include "library/commands.h"
#include "library/edits.h"
#include "library/looks.h"
#include "ui/components/button.h"
#include "ui/components/menu.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor::panels {

namespace {

using gui::px;
using ui::theme::AccentPalette;

// The lower-case names of the colour labels, in value order, as the element ids carry them.
constexpr std::array<std::string_view, 6> kLabelKeys = {"none",  "red",  "yellow",
                                                        "green", "blue", "purple"};
// Suggestions shown at most.
constexpr std::size_t kSuggestions = 8;

void set_text(const gui::Entity<gui::widgets::InputState>& input, std::string text,
              gui::Context<Editor>& cx) {
  input.update(cx, [&](gui::widgets::InputState& field, window::InputContext& c) {
    // Setting an equal text would still send a change; the keyword input redraws on one.
    if (field.value() != text) window::input_set_text(field, std::move(text), c);
  });
}

// The title and caption follow the current photo, and the rule fields the album on show,
// only when those change: a re-render never replaces what is being typed.
void refill_fields(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  library::EditorState& s = editor.state;
  const std::optional<std::int64_t> current =
      s.library ? s.library->current : std::optional<std::int64_t>();
  if (s.inspector_photo && s.inspector_photo != current) {
    // The photo changed with typed text still in a field: the press that changed it moves the
    // focus, but the blur that commits the text arrives after this refill would have replaced
    // it, so the text goes now to the photo it was typed for (an equal text writes nothing).
    const std::pair<const gui::Entity<gui::widgets::InputState>*, library::TextField> fields[] = {
        {&editor.title_input, library::TextField::Title},
        {&editor.caption_input, library::TextField::Caption}};
    for (const auto& [input, kind] : fields) {
      const std::string text = input->read(cx).value();
      editor.with_library(&window, cx, [&](library::EditorState& st, library::LibraryHost& h) {
        (void)library::set_title_or_caption(st, h, kind, text);
      });
    }
  }
  if (current) {
    if (s.inspector_photo != current) {
      s.inspector_photo = current;
      auto edits = catalog::load_photo(s.library->catalog, *current);
      set_text(editor.title_input, edits ? edits->title : std::string(), cx);
      set_text(editor.caption_input, edits ? edits->caption : std::string(), cx);
    }
  } else if (s.inspector_photo) {
    s.inspector_photo.reset();
    set_text(editor.title_input, {}, cx);
    set_text(editor.caption_input, {}, cx);
  }

  std::optional<std::int64_t> album;
  if (s.library) {
    if (const auto* shown = std::get_if<catalog::scope::Collection>(&s.library->source))
      album = shown->id;
  }
  if (album) {
    if (s.rules_album != album) {
      s.rules_album = album;
      // A read failure leaves the fields empty, as for an album that is gone.
      auto loaded = catalog::load_collection(s.library->catalog, *album);
      const catalog::Collection* found = loaded && *loaded ? &**loaded : nullptr;
      set_text(editor.rule_keyword_input, found ? found->rules.keyword : std::string(), cx);
      set_text(editor.rule_camera_input, found ? found->rules.camera : std::string(), cx);
    }
  } else if (s.rules_album) {
    s.rules_album.reset();
    set_text(editor.rule_keyword_input, {}, cx);
    set_text(editor.rule_camera_input, {}, cx);
  }
}

// The most reads in a row without the held text before it is worked out again.
constexpr unsigned kHeldSettingsRetryCap = 64;

// The settings of the photo last shown, as the catalogue stores and reads them: the text a
// save writes for them and what the catalogue reads that text as. Each render reads its photo
// again; while the row still holds this text, the read compares it rather than parsing it
// (with masks it runs to hundreds of kilobytes). The inspector shows no setting.
struct HeldSettings {
  std::int64_t photo = 0;
  std::string text;
  settings::Settings value;
  bool held = false;
  // Reads in a row that did not find the text since it was last worked out, and the count at
  // which it is worked out again (doubling up to the cap): a text that never matches (not
  // written as a save writes it) or one that changes every frame costs a parse per render, as
  // without it, and now and then one more.
  unsigned misses = 0;
  unsigned next_try = 1;
};

std::optional<catalog::Photo> read_shown_photo(catalog::Catalog& catalog, std::int64_t id) {
  thread_local HeldSettings held;
  bool taken = false;
  catalog::KnownSettings known;
  if (held.held && held.photo == id)
    known = {.text = held.text, .value = &held.value, .taken = &taken};
  auto read = catalog::read_photo(catalog, id, known);
  if (!read) return std::nullopt;
  if (taken) {
    held.misses = 0;
    held.next_try = 1;
  } else {
    if (!held.held || held.photo != id) {
      held.misses = 0;
      held.next_try = 1;
    }
    if (++held.misses >= held.next_try) {
      held.text = catalog::stored_settings(read->settings).text;
      held.value = catalog::read_stored_settings(held.text);
      held.photo = id;
      held.held = true;
      held.next_try = std::min(held.misses * 2, kHeldSettingsRetryCap);
      held.misses = 0;
    }
  }
  return std::move(*read);
}

// A box of one of the panel's columns. The columns are as tall as their boxes, and the scroll
// view lets its column overflow, so no box ever shrinks: it needs no least height, which the
// layout would otherwise work out by measuring the box's content once more.
gui::Div column_item() {
  return gui::div().flex_shrink_0().min_h(px(0));
}

gui::Div small_text(std::string_view text, gui::Hsla colour) {
  return column_item().text_size(px(12)).line_height(px(16)).text_color(colour).child(
      gui::SharedString(text));
}

gui::Div section_heading(const AccentPalette& p, std::string_view text) {
  return column_item()
      .pt(px(16))
      .text_size(px(12))
      .line_height(px(16))
      .font_weight(600)
      .text_color(p.text)
      .child(gui::SharedString(text));
}

// --- the information block ---------------------------------------------------------------

gui::Div info_rows(const catalog::Photo& photo, const AccentPalette& p) {
  const ui::texts::Texts& t = ui::texts::texts();
  auto rows = column_item().flex().flex_col().pt(px(8));
  std::move(rows).child(
      library_list_rows(p, t.info_taken, format_capture_time(photo.taken, t.shell.month_names)));
  if (!photo.camera.empty())
    std::move(rows).child(library_list_rows(p, t.info_camera, photo.camera));
  if (!photo.lens.empty()) std::move(rows).child(library_list_rows(p, t.info_lens, photo.lens));
  if (const std::string exposure = catalog::exposure_summary(photo); !exposure.empty())
    std::move(rows).child(library_list_rows(p, t.info_exposure, exposure));
  std::move(rows).child(
      library_list_rows(p, t.info_size, format_pixel_size(photo.width, photo.height)));
  std::move(rows).child(library_list_rows(p, t.info_file_size, format_file_size(photo.size)));
  const std::filesystem::path folder = std::filesystem::path(photo.path).parent_path();
  std::move(rows).child(library_list_rows(p, t.info_folder, folder.string()));
  if (photo.lat && photo.lon) {
    const double lat = *photo.lat;
    const double lon = *photo.lon;
    std::move(rows)
        .child(library_list_rows(p, t.info_place, format_place(lat, lon)))
        .child(column_item().pt(px(8)).flex().child(ui::components::button::Button{
            .id = gui::ElementId("open-map"),
            .label = gui::SharedString(t.show_on_a_map),
            .size = ui::components::button::ButtonSize::Small,
            .tooltip = ui::components::tooltip::Tip{.title = gui::SharedString(t.show_on_a_map),
                                                    .description =
                                                        gui::SharedString(t.show_on_a_map_tooltip)},
            .on_click = ui::window_action(
                [lat, lon](gui::Window&, gui::App& app) { open_web_map(app, lat, lon); })}));
  }
  return rows;
}

gui::Div star_row(const catalog::Photo& photo, const AccentPalette& p, gui::Context<Editor>& cx) {
  auto row = column_item().id("info-stars").flex().flex_row().gap(px(4)).pt(px(12));
  NextRatingStar next(cx.weak_entity(), photo.rating, 16, p);
  while (std::optional<gui::AnyElement> star = next()) std::move(row).child(std::move(*star));
  return row;
}

gui::Div flag_buttons(const catalog::Photo& photo, gui::Context<Editor>& cx) {
  const ui::texts::Texts& t = ui::texts::texts();
  struct FlagButton {
    std::string_view key;
    std::string_view icon;
    std::string_view tip;
    catalog::Flag flag;
    bool selected;
  };
  const FlagButton buttons[] = {
      {"picked", "icons/flag.svg", t.pick, catalog::Flag::Picked,
       photo.flag == catalog::Flag::Picked},
      {"rejected", "icons/x.svg", t.not_used, catalog::Flag::Rejected,
       photo.flag == catalog::Flag::Rejected},
      {"none", "icons/minus.svg", t.clear_flag, catalog::Flag::None, false},
  };
  auto row = column_item().flex().flex_row().gap(px(4)).pt(px(8));
  for (const FlagButton& b : buttons) {
    std::move(row).child(ui::widgets::IconButton{
        .icon = gui::widgets::icon_path(gui::SharedString(b.icon)),
        .id = gui::ElementId(gui::SharedString(fmt::format("flag-{}", b.key))),
        .tip = ui::components::tooltip::Tip{.title = gui::SharedString(b.tip)},
        .on_click = on_flag_click(cx.weak_entity(), b.flag),
        .selected = b.selected});
  }
  return row;
}

gui::Div label_dots(const catalog::Photo& photo, const AccentPalette& p, gui::Context<Editor>& cx) {
  auto row = column_item().flex().flex_row().gap(px(6)).pt(px(8));
  const auto current = static_cast<std::uint8_t>(photo.label);
  for (std::uint8_t label = 0; label < kLabelKeys.size(); ++label) {
    std::move(row).child(
        gui::div()
            .id(gui::ElementId(gui::SharedString(fmt::format("label-{}", kLabelKeys[label]))))
            .role(gui::Role::Button)
            .aria_selected(label == current)
            .w(px(20))
            .h(px(20))
            .flex_shrink_0()
            .rounded(px(10))
            .bg(label == 0 ? p.border : label_colour_hsla(label))
            .border(2)
            .border_color(label == current ? p.text : gui::Hsla{})
            .cursor(gui::CursorStyle::PointingHand)
            .tooltip(
                [label](gui::Window&, gui::App& app) { return label_button_tooltip(label, app); })
            .on_click(on_label_click(cx.weak_entity(), label)));
  }
  return row;
}

gui::Div field(std::string_view id, const gui::Entity<gui::widgets::InputState>& input,
               gui::Window& window, gui::Context<Editor>& cx) {
  return column_item()
      .id(gui::ElementId(gui::SharedString(id)))
      .pt(px(8))
      .w_full()
      .child(gui::widgets::text_input(input, window, cx));
}

gui::Div information(Editor& editor, const std::optional<catalog::Photo>& photo,
                     const AccentPalette& p, gui::Window& window, gui::Context<Editor>& cx) {
  if (!photo) {
    return column_item().pt(px(16)).child(
        small_text(ui::texts::texts().no_photo_selected, p.text_muted));
  }
  return column_item()
      .flex()
      .flex_col()
      .pt(px(16))
      .child(column_item()
                 .id("info-name")
                 .text_size(px(13))
                 .line_height(px(18))
                 .font_weight(600)
                 .text_color(p.text)
                 .child(gui::SharedString(photo->file_name)))
      .child(info_rows(*photo, p))
      .child(star_row(*photo, p, cx))
      .child(flag_buttons(*photo, cx))
      .child(label_dots(*photo, p, cx))
      .child(field("info-title", editor.title_input, window, cx))
      .child(field("info-caption", editor.caption_input, window, cx));
}

// --- keywords ---------------------------------------------------------------------------------

// What every keyword chip of one render shares.
struct ChipParts {
  gui::SharedString icon = "icons/x.svg";
  // One builder for every chip's remove button.
  std::shared_ptr<gui::Div::TooltipFn> tooltip;
  gui::Font font;
};

// The panel's width, its left border and its column's padding at either side.
constexpr float kPanelWidth = 320;
constexpr float kPanelBorder = 1;
constexpr float kPanelPadding = 16;
// The width of the column's rows, the keyword chips' among them.
constexpr float kRowWidth = kPanelWidth - kPanelBorder - 2 * kPanelPadding;

constexpr float kChipTextSize = 12;
constexpr float kChipLeft = 10;
constexpr float kChipButton = 28;

// The chip is as wide as its keyword, its left padding and its remove button, and that width
// is given to it: the wrapped row places boxes of known size, and no measure of the row lays a
// chip's inside out again (the keyword is shaped once, by the text system that paints it).
gui::AnyElement keyword_chip(const std::shared_ptr<const KeywordChips>& chips, std::size_t index,
                             const ChipParts& parts, const AccentPalette& p, gui::Window& window,
                             gui::Context<Editor>& cx) {
  const std::string& keyword = chips->keywords[index];
  const float text_width =
      window.text_system().shape_line(keyword, parts.font, kChipTextSize).width;
  const float width = kChipLeft + text_width + kChipButton;
  gui::Div chip = gui::div();
  std::move(chip)
      .flex()
      .flex_row()
      .items_center()
      .w(px(width))
      .h(px(26))
      .pl(px(kChipLeft))
      .rounded(px(13))
      .bg(p.border)
      .text_size(px(kChipTextSize))
      .line_height(px(16))
      .font_weight(parts.font.weight)
      .text_color(p.text);
  // A chip that fits the row is never narrowed, and its keyword stays on one line as wide as
  // the chip leaves it: its least width is then that line's, which the layout reads from the
  // shaped line instead of breaking the keyword into words. A wider chip shrinks to the row,
  // its keyword wrapping there.
  if (width <= kRowWidth) std::move(chip).whitespace_nowrap();
  std::move(chip)
      .child(gui::SharedString(keyword))
      // The button's own element, without a component around it. The two fill the chip
      // exactly, so the layout asks each for its least width: the button's is given (its own
      // width), which spares laying the button out once more to learn it.
      .child(ui::widgets::IconButton{
          .icon = gui::widgets::icon_path(parts.icon),
          .id = gui::ElementId(joined_id(library::commands::kKeywordChipRemovePrefix, keyword)),
          .shared_tooltip = parts.tooltip}
                 .render(window, cx)
                 .min_w(px(kChipButton))
                 // Its click holds the render's keywords and this one's place in them.
                 .on_click(on_keyword_remove_click(chips, index)));
  return chip;
}

gui::AnyElement suggestion_chip(const std::shared_ptr<const KeywordChips>& chips, std::size_t index,
                                gui::Context<Editor>& cx) {
  const std::string& keyword = chips->suggestions[index];
  return choice_chip(gui::ElementId(joined_id("kw-suggest-", keyword)), keyword, false, cx)
      .on_click(on_keyword_suggestion_click(chips, index));
}

gui::Div keywords_section(Editor& editor, std::vector<std::string> keywords, const AccentPalette& p,
                          gui::Window& window, gui::Context<Editor>& cx) {
  const ui::texts::Texts& t = ui::texts::texts();
  auto chips = std::allocate_shared<KeywordChips>(
      gui::detail::PoolAllocator<KeywordChips>(),
      KeywordChips{.editor = cx.weak_entity(), .keywords = std::move(keywords)});
  if (!editor.state.library->keywords.empty()) chips->suggestions.reserve(kSuggestions);
  for (const catalog::KeywordCount& known : editor.state.library->keywords) {
    if (chips->suggestions.size() == kSuggestions) break;
    bool taken = false;
    for (const std::string& keyword : chips->keywords)
      taken = taken || library::same_ignoring_ascii_case(keyword, known.name);
    if (!taken) chips->suggestions.push_back(known.name);
  }
  const std::shared_ptr<const KeywordChips> shown = std::move(chips);

  auto section = column_item()
                     .id("info-keywords")
                     .flex()
                     .flex_col()
                     .gap(px(8))
                     .child(section_heading(p, t.library.keywords_label));
  if (shown->keywords.empty()) {
    std::move(section).child(small_text(t.keywords_empty, p.text_muted));
  } else {
    const ChipParts parts{.tooltip = std::make_shared<gui::Div::TooltipFn>(
                              gui::widgets::Tooltip::text(std::string(t.remove_keyword))),
                          .font = gui::Font{window.text_style().family, 400}};
    auto row = column_item().flex().flex_row().flex_wrap().gap(px(6));
    for (std::size_t i = 0; i < shown->keywords.size(); ++i)
      std::move(row).child(keyword_chip(shown, i, parts, p, window, cx));
    std::move(section).child(std::move(row));
  }
  std::move(section).child(column_item()
                               .id("info-keyword-field")
                               .w_full()
                               .child(gui::widgets::text_input(editor.keyword_input, window, cx)));
  if (editor.keyword_input.read(cx).value().empty())
    std::move(section).child(small_text(t.keywords_hint, p.text_faint));

  if (!shown->suggestions.empty()) {
    std::vector<gui::AnyElement> suggestions;
    suggestions.reserve(shown->suggestions.size());
    for (std::size_t i = 0; i < shown->suggestions.size(); ++i)
      suggestions.push_back(suggestion_chip(shown, i, cx));
    std::move(section).child(inspector_list_rows(p, t.used_before, std::move(suggestions)));
  }
  return section;
}

// --- quick fixes ------------------------------------------------------------------------------

gui::Div looks_trigger(const AccentPalette& p, gui::Context<Editor>& cx) {
  const ui::texts::Texts& t = ui::texts::texts();
  auto trigger = [label = std::string(t.apply_a_look), palette = p](bool open, gui::Window&,
                                                                    gui::App&) -> gui::AnyElement {
    gui::AnyElement element =
        gui::div()
            .id("qf-looks")
            .h(px(28))
            .px(px(10))
            .flex()
            .items_center()
            .gap(px(6))
            .rounded(px(6))
            .border_1()
            .border_color(palette.border)
            .text_size(px(12))
            .line_height(px(16))
            .text_color(palette.text)
            .cursor(gui::CursorStyle::PointingHand)
            .child(gui::SharedString(label))
            .child(gui::widgets::icon_path("icons/chevron-down.svg").size(px(14)));
    return ui::components::menu::Trigger{.element = std::move(element)}.open(open).into_element();
  };
  // The entries are listed only while the menu is open: listing them builds every built-in
  // look, which each render of a closed menu would pay for nothing.
  auto content = [editor = cx.weak_entity()](gui::widgets::PopoverClose close, gui::Window& w,
                                             gui::App& app) -> gui::AnyElement {
    std::vector<library::LookMenuEntry> looks;
    with_editor_library(editor, app, w, [&](library::EditorState& s, library::LibraryHost& h) {
      looks = library::look_menu_entries(s, h);
    });
    return on_quick_fix_looks_menu(looks, editor, std::move(close)).into_element();
  };
  return column_item().flex().child(gui::widgets::popover("qf-looks-menu")
                                        .trigger(std::move(trigger))
                                        .content(std::move(content))
                                        .rounded(px(8))
                                        .border(0)
                                        .p(px(4))
                                        .bg(p.surface));
}

gui::Div quick_fixes_section(const AccentPalette& p, gui::Context<Editor>& cx) {
  const ui::texts::Texts& t = ui::texts::texts();
  const library::Texts& l = t.library;
  struct Fix {
    std::string_view id;
    std::string_view label;
    library::QuickFix fix;
  };
  const Fix fixes[] = {
      {"qf-auto", l.auto_tone, library::QuickFix::Auto},
      {"qf-brighter", l.brighter, library::QuickFix::Brighter},
      {"qf-darker", l.darker, library::QuickFix::Darker},
      {"qf-warmer", l.warmer, library::QuickFix::Warmer},
      {"qf-cooler", l.cooler, library::QuickFix::Cooler},
      {"qf-contrast", l.more_contrast, library::QuickFix::Contrast},
      {"qf-bw", l.black_and_white, library::QuickFix::BlackWhite},
  };
  auto buttons = column_item().flex().flex_row().flex_wrap().gap(px(6));
  for (const Fix& f : fixes) {
    std::move(buttons).child(ui::components::button::Button{
        .id = gui::ElementId(gui::SharedString(f.id)),
        .label = gui::SharedString(f.label),
        .size = ui::components::button::ButtonSize::Small,
        .on_click = on_quick_fix_click(cx.weak_entity(), f.fix, std::string(f.label))});
  }
  return column_item()
      .id("info-quick-fixes")
      .flex()
      .flex_col()
      .gap(px(8))
      .child(section_heading(p, t.quick_fixes))
      .child(std::move(buttons))
      .child(looks_trigger(p, cx))
      .child(small_text(t.quick_fixes_hint, p.text_muted));
}

}  // namespace

gui::AnyElement inspector_panel(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  refill_fields(editor, window, cx);
  if (!editor.state.library) return gui::div().id("info");
  library::Library& library = *editor.state.library;
  const AccentPalette& p = ui::theme::accent_palette(cx);

  const bool has_targets = !library.selection.empty() || library.current.has_value();
  std::optional<catalog::Photo> photo;
  if (library.current) photo = read_shown_photo(library.catalog, *library.current);

  auto content = gui::div()
                     .id("info-scroll")
                     .flex_1()
                     .min_h(px(0))
                     .w_full()
                     .overflow_y_scroll()
                     .flex()
                     .flex_col()
                     .px(px(kPanelPadding))
                     .pb(px(24))
                     .child(information(editor, photo, p, window, cx));
  if (has_targets) {
    std::move(content)
        .child(keywords_section(
            editor, photo ? std::move(photo->keywords) : std::vector<std::string>(), p, window, cx))
        .child(quick_fixes_section(p, cx));
  }
  if (std::optional<gui::AnyElement> rules = smart_rules_section(editor, p, window, cx))
    std::move(content).child(std::move(*rules));

  return gui::div()
      .id("info")
      .w(px(kPanelWidth))
      .h_full()
      .flex_shrink_0()
      .flex()
      .flex_col()
      .bg(p.panel)
      .border_l(kPanelBorder)
      .border_color(p.border)
      .child(std::move(content));
}

}  // namespace photo_app::editor::panels
