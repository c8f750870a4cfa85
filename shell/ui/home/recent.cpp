/*
 * Builds the start screen's recent files: a header with buttons over a grid of cards, or an empty
 * state. recent_section decides how many cards to show, and recent_card builds them from the
 * file's state, the content's own picture or a thumbnail. Thumbnails load in the background: the
 * entry in the screen's map records the file state it was made for, load_thumbnail carries that
 * state along, and apply_thumbnail accepts the result only if the two still match. Opening,
 * removing and clearing look the host up when the action runs.
 */
#include "shell/ui/home/recent.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/utf8.h"
#include "gui/div.h"
#include "gui/img.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "shell/ui/date_label.h"
#include "shell/ui/home/start_parts.h"
#include "shell/ui/home/start_screen.h"
#include "ui/component.h"
#include "ui/components/button.h"
#include "ui/components/empty.h"
#include "ui/components/kbd.h"
#include "ui/components/tooltip.h"
#include "ui/display_image.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace shell::home::view {

namespace {

using gui::px;
using ui::theme::AccentPalette;

// Opens the one file in the application, whatever its kind or state.
void open_recent(const std::filesystem::path& path, gui::Window& window, gui::App& app) {
  // The host is asked at the moment of opening; if it gives no start content, nothing happens.
  if (auto content = shell::host(app)->start_content()) content->open_paths({path}, window, app);
}

std::shared_ptr<const gui::RenderImage> ready_image(const RecentThumbnail& entry) {
  // An entry that is still loading or is marked Unavailable gives null, which picture_box turns
  // into the placeholder.
  return entry.picture == PictureState::Ready ? entry.image : nullptr;
}

// The thumbnail the card shows this render. A file whose state is known and whose entry is
// missing or was made for another state gets a new entry and a load; until that load ends the
// card shows the old picture once, then none.
std::shared_ptr<const gui::RenderImage> card_thumbnail(StartScreen& screen,
                                                       const std::filesystem::path& path,
                                                       const FileState& state,
                                                       ThumbnailReader reader,
                                                       gui::Context<StartScreen>& cx) {
  const auto it = screen.thumbnails.find(path);
  const bool known = std::holds_alternative<Exists>(state) || std::holds_alternative<Failed>(state);
  // For a state other than Exists or Failed, a picture that was ready stays on the card and no
  // load starts, since there is no settled state to record with it.
  if (!known) return it != screen.thumbnails.end() ? ready_image(it->second) : nullptr;
  // An equal state means the entry is current, whatever its picture: a load under way is not
  // started again, and a failed one is not retried until the file's state changes.
  if (it != screen.thumbnails.end() && it->second.status == state) return ready_image(it->second);
  // Taken before insert_or_assign overwrites the entry; the shared pointer keeps the old image
  // alive for this render.
  std::shared_ptr<const gui::RenderImage> before =
      it != screen.thumbnails.end() ? ready_image(it->second) : nullptr;
  // The entry has to carry the new state before the load begins: apply_thumbnail drops a result
  // that finds no matching entry, and without one the next render would start another load.
  screen.thumbnails.insert_or_assign(path, RecentThumbnail{.status = state});
  load_thumbnail(path, state, reader, cx);
  return before;
}

gui::AnyElement file_placeholder(const std::string& extension, const AccentPalette& p) {
  return gui::div()
      .flex()
      .flex_col()
      .items_center()
      .gap(px(4))
      .text_color(p.text_faint)
      .child(gui::widgets::icon_path("icons/file-text.svg").size(px(28)))
      .child(text_style(gui::div(), 12, 16, 400, p.text_faint).child(extension));
}

gui::AnyElement picture_box(const std::optional<FilePicture>& override_picture,
                            std::shared_ptr<const gui::RenderImage> thumbnail,
                            const std::string& extension, float height, const AccentPalette& p) {
  gui::Div box = gui::div();
  box = std::move(box)
            .h(px(height))
            .mb(px(8))
            .rounded(px(8))
            .overflow_hidden()
            .bg(p.well)
            .shadow(card_rest_shadows(p.dark))
            .flex()
            .items_center()
            .justify_center();
  // A picture from the content wins over the thumbnail. An Image without image data leaves the
  // switch like Generic and gets the placeholder.
  if (override_picture) {
    switch (override_picture->kind) {
      case FilePicture::Kind::Image:
        if (override_picture->image) {
          return std::move(box).p(px(10)).child(
              gui::img(override_picture->image).size_full().object_fit(gui::ObjectFit::Contain));
        }
        break;
      case FilePicture::Kind::Locked:
        return std::move(box).child(
            gui::div()
                .text_color(p.text_faint)
                .child(gui::widgets::icon_path("icons/lock.svg").size(px(28))));
      case FilePicture::Kind::Generic:
        break;
    }
    return std::move(box).child(file_placeholder(extension, p));
  }
  if (thumbnail) {
    return std::move(box).child(
        // The box's clip is square: the picture rounds its own corners.
        gui::img(std::move(thumbnail))
            .size_full()
            .rounded(px(8))
            .object_fit(gui::ObjectFit::Cover));
  }
  return std::move(box).child(file_placeholder(extension, p));
}

}  // namespace

RecentCardTexts recent_card_texts(const std::filesystem::path& path,
                                  const std::optional<std::string>& date) {
  RecentCardTexts out;
  out.name = base::to_valid_utf8(path.filename().string());
  const std::size_t dot = out.name.rfind('.');
  // A leading dot does not start an extension, so .profile has none, while a.tar.gz gives GZ. In
  // the name .. the last dot is at index 1, hence its own test.
  if (dot != std::string::npos && dot != 0 && out.name != "..") {
    out.extension = out.name.substr(dot + 1);
    // Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters stay intact and the
    // result does not depend on the locale.
    std::transform(out.extension.begin(), out.extension.end(), out.extension.begin(),
                   [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
  }
  // The name of the containing folder, not the full path: /home/pics/a.jpg gives pics. A bare
  // a.jpg gives an empty name, and then the date stands without a comma.
  const std::string folder = base::to_valid_utf8(path.parent_path().filename().string());
  if (!date) {
    out.subtitle = folder;
  } else if (folder.empty()) {
    out.subtitle = *date;
  } else {
    out.subtitle = fmt::format("{}, {}", folder, *date);
  }
  return out;
}

void load_thumbnail(const std::filesystem::path& path, const FileState& stamp,
                    ThumbnailReader reader, gui::Context<StartScreen>& cx) {
  // Runs on the background executor, so it captures copies of path and reader and touches neither
  // the screen nor the app. A null reader and a file without picture bytes both end as a null
  // image.
  auto work = [path, reader]() -> std::shared_ptr<const gui::RenderImage> {
    if (reader == nullptr) return nullptr;
    const std::optional<std::vector<std::uint8_t>> bytes = reader(path);
    if (!bytes) return nullptr;
    return ui::decode_image_bytes(*bytes);
  };
  // The weak entity does not keep the screen alive while the file is read and decoded. The stamp
  // travels with the path so that an outdated result can be recognised, and the screen is redrawn
  // only when the entry changed. detach lets the task run on without an owner.
  gui::then_update(cx.background_executor().spawn(std::move(work)), cx.weak_entity(),
                   [path, stamp](StartScreen& s, std::shared_ptr<const gui::RenderImage> image,
                                 gui::Context<StartScreen>& c) {
                     if (apply_thumbnail(s, path, stamp, std::move(image))) c.notify();
                   })
      .detach();
}

bool apply_thumbnail(StartScreen& screen, const std::filesystem::path& path, const FileState& stamp,
                     std::shared_ptr<const gui::RenderImage> image) {
  const auto it = screen.thumbnails.find(path);
  // Example: a load runs for state A, the file is saved again, and card_thumbnail replaces the
  // entry with state B and starts a second load. The result for A finds B here and is dropped,
  // even when it arrives after the one for B.
  if (it == screen.thumbnails.end() || it->second.status != stamp) return false;
  // Has to come before the next line, which moves image away.
  it->second.picture = image ? PictureState::Ready : PictureState::Unavailable;
  it->second.image = std::move(image);
  return true;
}

gui::widgets::PopupMenu::Builder recent_menu_builder(std::filesystem::path path) {
  // The items run after the builder has returned, so they hold their own copies of the path;
  // copying rather than moving it also lets the builder be called again.
  return [path = std::move(path)](gui::widgets::PopupMenu menu, gui::Window&, gui::App&) {
    const ui::texts::HomeTexts& t = ui::texts::home_texts();
    return std::move(menu)
        .item(std::string(t.open_label),
              [path](gui::Window& w, gui::App& a) { open_recent(path, w, a); })
        .item(std::string(t.show_in_explorer),
              [path](gui::Window&, gui::App& a) { a.reveal_path(path); })
        .item(std::string(t.remove_from_list), [path](gui::Window&, gui::App& a) {
          if (auto content = shell::host(a)->start_content()) content->remove_recent(path, a);
          a.refresh_windows();
        });
  };
}

gui::AnyElement recent_card(StartScreen& screen, const StartContent& content, std::size_t index,
                            const std::filesystem::path& path, float picture_height,
                            gui::Window& window, gui::Context<StartScreen>& cx) {
  const AccentPalette& p = ui::theme::accent_palette(cx);
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const FileState state = screen.file_status(path, cx);

  std::optional<FilePicture> override_picture = content.file_picture(path);
  std::shared_ptr<const gui::RenderImage> thumbnail;
  // With a picture from the content, no thumbnail entry is made and the reader is not started for
  // this file.
  if (!override_picture) {
    thumbnail = card_thumbnail(screen, path, state, content.thumbnail_reader(), cx);
  }

  std::optional<std::string> date;
  // Other states carry no write time, so date stays empty and the subtitle is the folder name
  // alone.
  if (const auto* exists = std::get_if<Exists>(&state)) {
    date = recent_date_label(exists->file_time, cx.wall_now());
  }
  RecentCardTexts texts = recent_card_texts(path, date);

  const gui::ElementId id(gui::SharedString("recent"), index);
  // Shared by the click and key handlers below, so both open the file in the same way.
  ui::WindowAction open =
      ui::window_action([path](gui::Window& w, gui::App& a) { open_recent(path, w, a); });

  // The order in this chain matters: texts.name and texts.subtitle are moved into the last
  // children, after the label, description and tooltip have taken their copies.
  auto card =
      gui::div()
          .id(id)
          .track_own_focus()
          .focus_visible_deferred(
              [ring = ui::FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); })
          .flex()
          .flex_col()
          .min_w(px(0))
          .cursor(gui::CursorStyle::PointingHand)
          .role(gui::Role::Button)
          .aria_label(texts.name)
          .aria_description(texts.subtitle)
          .tooltip(ui::components::tooltip::Tip::builder(ui::components::tooltip::Tip{
              .title = texts.name,
              .description = fmt::format("{} ({})", t.open_label,
                                         ui::components::kbd::keystroke_label("enter")),
          }))
          // A press does not move the focus to the card.
          .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                    gui::App&) { w.prevent_default(); })
          .on_click([open](const gui::ClickEvent&, gui::Window& w, gui::App& a) { (*open)(w, a); })
          .on_key_down([open](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
            const std::string& key = e.keystroke.key;
            // Without the is_held test, a key kept down would open the file again at its repeats.
            // Keys not handled here return before stop_propagation, so they can still reach other
            // handlers.
            if (e.is_held || e.keystroke.modifiers.any() || (key != "enter" && key != "space")) {
              return;
            }
            w.stop_propagation();
            (*open)(w, a);
          })
          .child(picture_box(override_picture, std::move(thumbnail), texts.extension,
                             picture_height, p))
          .child(
              text_style(gui::div().truncate(), 13, 18, 500, p.text).child(std::move(texts.name)))
          .child(
              text_style(gui::div(), 12, 16, 400, p.text_muted).child(std::move(texts.subtitle)));

  return gui::widgets::context_menu(fmt::format("context-menu-{}", id.to_string()),
                                    gui::AnyElement(std::move(card)), recent_menu_builder(path))
      .render(window, cx);
}

gui::AnyElement recent_section(StartScreen& screen, const StartContent& content,
                               const std::vector<std::filesystem::path>& recent,
                               float content_width, gui::Window& window,
                               gui::Context<StartScreen>& cx) {
  const AccentPalette& p = ui::theme::accent_palette(cx);
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const std::uint16_t columns = grid_columns(content_width);
  const std::size_t two_rows = std::size_t{2} * columns;
  // With 4 columns two_rows is 8: of 20 files 8 are shown, or all 20 once expanded, and a list of
  // 5 shows 5.
  const std::size_t shown =
      screen.recent_expanded ? recent.size() : std::min(recent.size(), two_rows);
  // The 16 px gaps between the columns come off first and must agree with the grid's gap below: 4
  // columns in 1000 px give (1000 - 48) / 4 = 238 px.
  const float card_width =
      (content_width - 16.0f * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  // A 16:10 picture, 148.75 px high for a card of 238 px; cards narrower than 96 px keep a height
  // of 60 px.
  const float picture_height = std::max(card_width * 10.0f / 16.0f, 60.0f);

  using ui::components::button::Button;
  using ui::components::button::ButtonSize;
  using ui::components::button::ButtonVariant;
  gui::Div buttons = gui::div();
  buttons = std::move(buttons).flex().items_center().gap(px(4));
  // Depends on the full count and not on shown, so the button stays after expanding and can fold
  // the list again.
  if (recent.size() > two_rows) {
    buttons = std::move(buttons).child(Button{
        .id = "recent-all",
        .label = std::string(screen.recent_expanded ? t.show_fewer : t.see_all),
        .variant = ButtonVariant::Ghost,
        .size = ButtonSize::Small,
        .on_click = ui::window_action([self = cx.entity()](gui::Window&, gui::App& a) {
          self.update(a, [](StartScreen& s, gui::Context<StartScreen>& c) {
            s.recent_expanded = !s.recent_expanded;
            c.notify();
          });
        }),
    }
                                           .into_element());
  }
  if (!recent.empty()) {
    const std::shared_ptr<ShellHost> host = shell::host(cx);
    if (host->keeps_recent_documents(cx) && host->has_recent_documents(cx)) {
      buttons = std::move(buttons).child(Button{
          .id = "clear-recent",
          .label = std::string(ui::texts::shell_texts().clear_button),
          .variant = ButtonVariant::Ghost,
          .size = ButtonSize::Small,
          .on_click = ui::window_action([](gui::Window&, gui::App& a) {
            shell::host(a)->clear_recent_documents(a);
            a.refresh_windows();
          }),
      }
                                             .into_element());
    }
  }
  buttons = std::move(buttons).child(Button{
      .id = "open-file",
      .label = std::string(t.open_ellipsis),
      .variant = ButtonVariant::Ghost,
      .size = ButtonSize::Small,
      .key_binding = gui::SharedString("secondary-o"),
      .on_click = ui::window_action([](gui::Window& w, gui::App& a) { open_file_prompt(w, a); }),
  }
                                         .into_element());

  gui::Div section = gui::div();
  section = std::move(section).flex().flex_col().child(
      start_section_header(std::string(t.recent_title), gui::AnyElement(std::move(buttons)), p));
  // The header with its buttons is already in the section, so the open button stays available when
  // the list is empty.
  if (recent.empty()) {
    return std::move(section).child(
        gui::div()
            .relative()
            .rounded(px(12))
            .border_1()
            .border_color(p.border)
            .child(tour_anchor("start-recent"))
            .child(ui::components::empty::EmptyState{
                .id = "recent-empty",
                .icon = gui::widgets::IconName::Inbox,
                .title = std::string(t.recent_empty_title),
                .description = ui::texts::fill_placeholders(
                    t.recent_empty_body,
                    {{"keys", ui::components::kbd::keystroke_label("secondary-o")}}),
                .action = std::nullopt,
            }
                       .into_element()));
  }
  gui::Div grid = gui::div();
  // Carries the same tour anchor as the empty state above; one of the two branches runs per call,
  // so start-recent is present in either case and not twice.
  grid = std::move(grid)
             .id("recent-grid")
             .relative()
             .grid_cols(columns)
             .gap(px(16))
             .child(tour_anchor("start-recent"));
  for (std::size_t i = 0; i < shown; ++i) {
    grid = std::move(grid).child(
        recent_card(screen, content, i, recent[i], picture_height, window, cx));
  }
  return std::move(section).child(std::move(grid));
}

void open_file_prompt(gui::Window& window, gui::App& app) {
  gui::PathPromptOptions options;
  options.files = true;
  options.directories = false;
  options.multiple = true;
  options.prompt = std::string(ui::texts::home_texts().open_label);
  // The answer comes later, when the window may already be closed, so the task keeps a handle
  // instead of the window reference.
  app.spawn([reply = app.prompt_for_paths(options),
             handle = window.handle()](gui::AsyncApp acx) mutable -> gui::Task<void> {
       std::optional<gui::PathPrompt> got = co_await reply;
       // Cancelled, failed or abandoned: nothing to open.
       if (!got || got->kind != gui::PathPrompt::Kind::Chosen || got->paths.empty()) co_return;
       // A window or app gone by now drops the answer.
       (void)gui::AsyncWindowContext(acx, handle).update([&](gui::Window& w, gui::App& a) {
         // The content is looked up after the answer has come, so the files go to whatever content
         // the host has by then.
         if (auto content = shell::host(a)->start_content()) {
           content->open_paths(std::move(got->paths), w, a);
         }
       });
     })
      .detach();
}

}  // namespace shell::home::view
