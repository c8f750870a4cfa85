// ui_gallery: one window with every control of the component kit, themed with the brand's
// overrides as the shell installs them, in the light or (`--dark`) the dark mode and in any of
// the seven languages (`--lang de`). `--screenshot FILE` writes the second frame as PNG and
// exits; `--bounds FILE` then also writes where each element with an id lies in it.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/init.h"
#include "ui/components/button.h"
#include "ui/components/empty.h"
#include "ui/components/kbd.h"
#include "ui/components/tooltip.h"
#include "ui/gallery/sliders.h"
#include "ui/texts/texts.h"
#include "ui/theme/appearance.h"
#include "ui/theme/overrides.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace {

using gui::div;
using gui::px;
using gui::widgets::IconName;
using ui::components::button::Button;
using ui::components::button::ButtonSize;
using ui::components::button::ButtonVariant;
using ui::components::tooltip::Tip;
namespace texts = ui::texts;

constexpr float kWidth = 1320, kHeight = 700;

gui::AnyElement heading(const char* text, const ui::theme::AccentPalette& p) {
  return div()
      .text_size(px(12))
      .line_height(px(16))
      .font_weight(600)
      .text_color(p.text_subtle)
      .child(text);
}

gui::AnyElement row(std::vector<gui::AnyElement> children) {
  return div().flex().flex_row().flex_wrap().items_center().gap(px(8)).children(
      std::move(children));
}

struct Gallery {
  // Tooltip cards shown in place, as the framework would show them on hover.
  std::vector<gui::Entity<Tip>> tips;

  std::vector<gui::AnyElement> buttons() const {
    const auto& c = texts::component_texts();
    const auto& u = texts::texts().shell.ui;
    std::vector<gui::AnyElement> rows;
    struct Look {
      ButtonVariant variant;
      std::string_view label;
    };
    for (Look look :
         {Look{ButtonVariant::Primary, c.done}, Look{ButtonVariant::Secondary, u.cancel},
          Look{ButtonVariant::Ghost, c.skip_tour}, Look{ButtonVariant::Danger, c.reset}}) {
      std::vector<gui::AnyElement> sizes;
      for (ButtonSize size : {ButtonSize::Small, ButtonSize::Medium, ButtonSize::Large}) {
        const auto n =
            static_cast<std::uint64_t>(look.variant) * 3 + static_cast<std::uint64_t>(size);
        sizes.emplace_back(Button{
            .id = gui::ElementId("button", n),
            .label = look.label,
            .variant = look.variant,
            .size = size,
            .key_binding = gui::SharedString("secondary-enter"),
            .on_click = ui::window_action([](gui::Window&, gui::App&) {
            })}.into_element());
      }
      rows.emplace_back(row(std::move(sizes)));
    }
    std::vector<gui::AnyElement> more;
    more.emplace_back(Button{
        .id = "with-icon",
        .label = u.ok,
        .variant = ButtonVariant::Primary,
        .icon = IconName::Download,
        .on_click = ui::window_action([](gui::Window&, gui::App&) {
        })}.into_element());
    more.emplace_back(Button{.id = "disabled",
                             .label = c.undo,
                             .variant = ButtonVariant::Secondary,
                             .on_click = ui::window_action([](gui::Window&, gui::App&) {}),
                             .disabled = true}
                          .into_element());
    more.emplace_back(div().w(px(220)).flex().child(Button{.id = "full-width",
                                                           .label = c.typed_value_hint,
                                                           .variant = ButtonVariant::Secondary,
                                                           .full_width = true}
                                                        .into_element()));
    rows.emplace_back(row(std::move(more)));
    return rows;
  }

  static gui::AnyElement icon_buttons() {
    std::vector<gui::AnyElement> v;
    struct Sample {
      const char* id;
      IconName icon;
      bool selected, disabled;
    };
    for (Sample s : {Sample{"zoom-in", IconName::ZoomIn, false, false},
                     Sample{"tool-crop", IconName::Crop, true, false},
                     Sample{"compare", IconName::Images, false, false},
                     Sample{"trash", IconName::Trash, false, true},
                     Sample{"star", IconName::Star, true, true}}) {
      v.emplace_back(ui::widgets::IconButton{.icon = gui::widgets::icon(s.icon),
                                             .id = s.id,
                                             .tip = Tip{.title = s.id},
                                             .selected = s.selected,
                                             .disabled = s.disabled}
                         .into_element());
    }
    return row(std::move(v));
  }

  static gui::AnyElement key_chips() {
    std::vector<gui::AnyElement> v;
    for (const char* binding : {"secondary-shift-e", "secondary-k", "enter", "escape", "alt-up",
                                "ctrl--", "cmd-shift-p", "f5"}) {
      v.emplace_back(
          ui::components::kbd::Kbd{ui::components::kbd::keystroke_label(binding)}.into_element());
    }
    return row(std::move(v));
  }

  std::vector<gui::AnyElement> empty_states(const ui::theme::AccentPalette& p) const {
    auto box = [&](gui::AnyElement child) {
      return gui::AnyElement(
          div().w(px(320)).rounded(px(8)).border_1().border_color(p.border).bg(p.panel).child(
              std::move(child)));
    };
    std::vector<gui::AnyElement> icons;
    for (IconName name : {IconName::MapPin, IconName::Camera, IconName::BookOpen,
                          IconName::LayoutTemplate, IconName::Inbox}) {
      icons.emplace_back(gui::widgets::icon(name).size(px(24)));
    }
    std::vector<gui::AnyElement> out;
    out.push_back(box(ui::components::empty::EmptyState{
        .id = "empty-map",
        .icon = IconName::MapPin,
        .title = "No photos on the map",
        .description = "Photos with a place appear here. Add a place to a photo to see it.",
        .action = ui::components::empty::EmptyAction{
            texts::component_texts().more, ui::window_action([](gui::Window&, gui::App&) {
            })}}.into_element()));
    out.push_back(box(ui::components::empty::EmptyState{
        .id = "recent-empty",
        .icon = IconName::Inbox,
        .title = "Nothing opened yet",
        .description = "Libraries you open show up here.",
    }
                          .into_element()));
    out.push_back(heading("New icons", p));
    out.push_back(div().flex().gap(px(12)).text_color(p.text).children(std::move(icons)));
    return out;
  }

  static gui::AnyElement swatches(const ui::theme::AccentPalette& p) {
    std::vector<gui::AnyElement> v;
    for (gui::Hsla c : {p.accent, p.accent_hover, p.accent_pressed, p.accent_text, p.accent_tint,
                        p.focus_ring, p.well, p.border, p.border_strong, p.success, p.warning,
                        p.danger, p.info, p.text_muted, p.text_subtle, p.text_faint}) {
      v.emplace_back(
          div().w(px(28)).h(px(28)).rounded(px(6)).bg(c).border_1().border_color(p.border));
    }
    return row(std::move(v));
  }

  gui::AnyElement render(gui::Window& window, gui::Context<Gallery>& cx) {
    const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
    std::vector<gui::AnyElement> cards;
    for (const auto& tip : tips) cards.emplace_back(tip);
    auto column = [] { return div().flex().flex_col().gap(px(12)); };
    return div()
        .id("gallery")
        .size_full()
        .flex()
        .flex_row()
        .gap(px(40))
        .p(px(24))
        .bg(p.background)
        .text_color(p.text)
        .text_size(px(13))
        .child(column()
                   .w(px(520))
                   .child(heading("Buttons", p))
                   .children(buttons())
                   .child(heading("Icon buttons", p))
                   .child(icon_buttons())
                   .child(heading("Key chips", p))
                   .child(key_chips())
                   .child(heading("Tooltips", p))
                   .child(div().flex().flex_row().flex_wrap().items_start().gap(px(16)).children(
                       std::move(cards)))
                   .child(heading("Palette", p))
                   .child(swatches(p)))
        .child(column().child(heading("Empty states", p)).children(empty_states(p)))
        .child(column().child(heading("Sliders", p)).child(ui_gallery::sliders(window, cx)));
  }
};

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libQt6Core.so\nleak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\nleak:libQt6XcbQpa.so\nleak:libQt6DBus.so\nleak:libxcb\nleak:"
         "libX11.so\n"
         "leak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgio-2.0.so\nleak:libgobject-2.0.so\n";
}

int main(int argc, char** argv) {
  std::string screenshot, bounds;
  bool dark = false;
  texts::Language language = 0;
  auto usage = [] {
    std::fprintf(stderr,
                 "usage: ui_gallery [--dark] [--lang en|de|fr|es|hu|sk|ro] "
                 "[--screenshot FILE [--bounds FILE]]\n");
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--bounds") == 0 && i + 1 < argc) {
      bounds = argv[++i];
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
    } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
      auto code = texts::language_from_code(argv[++i]);
      if (!code) return usage();
      language = *code;
    } else {
      return usage();
    }
  }
  texts::set_current_language(language);
  int status = 0;
  gui::Application::create({"ui-gallery"})
      .with_assets(std::make_unique<gui::widgets::IconAssets>())
      .run([&](gui::App& app) {
        gui::widgets::init(app);
        ui::theme::install_brand_themes(app);
        ui::theme::apply_appearance(
            dark ? ui::theme::Appearance::Dark : ui::theme::Appearance::Light, app);
        gui::WindowOptions options;
        options.bounds = gui::centered_bounds({kWidth, kHeight}, app);
        options.title = "ui gallery";
        auto window = app.open_window<Gallery>(options, [](gui::Window& w, gui::App& a) {
          // Element records: where the slider's value text lies, for opening its field.
          w.set_recording(true);
          std::vector<gui::Entity<Tip>> tips;
          auto add = [&](Tip tip) {
            tips.push_back(a.new_entity<Tip>([&](gui::Context<Tip>&) { return std::move(tip); }));
          };
          add(Tip{.title = "Crop"});
          add(Tip{.title = "Search", .key_binding = gui::SharedString("secondary-k")});
          add(Tip{.title = "Straighten",
                  .description = "Turn the photo until the horizon is level.",
                  .key_binding = gui::SharedString("shift-r"),
                  .alias = gui::SharedString("Level")});
          return a.new_entity<Gallery>(
              [&](gui::Context<Gallery>&) { return Gallery{std::move(tips)}; });
        });
        if (!window) {
          std::fprintf(stderr, "ui_gallery: %s\n",
                       std::string(gui::message(window.error())).c_str());
          status = 1;
          app.quit();
          return;
        }
        (void)gui::AnyWindowHandle(window->window_id())
            .update(app, [&](gui::Window& win, gui::App&) {
              win.on_next_frame([&](gui::Window& first, gui::App&) {
                // One slider's typed-value field is shown open, as a click on its value opens it.
                if (!ui_gallery::open_value_field(first)) {
                  std::fprintf(stderr, "ui_gallery: no slider's value to open\n");
                  status = 1;
                }
                if (screenshot.empty()) return;
                first.on_next_frame([&](gui::Window& second, gui::App& a) {
                  if (!second.save_png(screenshot)) {
                    std::fprintf(stderr, "ui_gallery: cannot write %s\n", screenshot.c_str());
                    status = 1;
                  }
                  if (!bounds.empty() && !ui_gallery::write_element_bounds(second, bounds)) {
                    std::fprintf(stderr, "ui_gallery: cannot write %s\n", bounds.c_str());
                    status = 1;
                  }
                  a.quit();
                });
              });
            });
      });
  return status;
}
