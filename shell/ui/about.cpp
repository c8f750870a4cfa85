/*
 * Opens a dialog with the logo, the application's name and its version in a window that already
 * has the component library's root. It first checks for that root, then passes open_dialog a
 * builder that fills the dialog with a centred column. The builder fetches the theme, the
 * application info and the texts itself and captures nothing, so it cannot hold on to a window or
 * app reference from the call.
 */
#include "shell/ui/about.h"

#include "base/version.h"
#include "gui/div.h"
#include "gui/widgets/root.h"
#include "gui/widgets/theme.h"
#include "shell/core/app.h"
#include "shell/core/crash.h"
#include "ui/logo/logo.h"
#include "ui/texts/texts.h"

namespace shell {

void open_about_box(gui::Window& window, gui::App& app) {
  // The empty callback makes this a pure test: a false result means the window has no such root,
  // and the function panics before open_dialog would need one.
  if (!gui::widgets::Root::update(window, app,
                                  [](gui::widgets::Root&, gui::Window&, gui::App&) {})) {
    panic("the About box needs a window with the component library's root");
  }
  gui::widgets::open_dialog(
      window, app, [](gui::widgets::Dialog dialog, gui::Window&, gui::App& a) {
        const auto& theme = gui::widgets::Theme::global(a);
        // Built at every render, so a language change shows on the next frame.
        std::string version = ui::texts::fill_placeholders(ui::texts::shell_texts().version_line,
                                                           {{"version", base::kAppVersion}});
        return std::move(dialog).width(320).child(
            gui::div()
                .id("about")
                .flex()
                .flex_col()
                .items_center()
                .gap(gui::px(8))
                .child(ui::logo::BrandLogo{.size = 64}.into_element())
                .child(gui::div()
                           .id("about-name")
                           .text_size(gui::px(17))
                           .font_weight(600)
                           .text_color(theme.color("foreground"))
                           .child(std::string(shell::app().name)))
                .child(gui::div()
                           .id("about-version")
                           .text_size(gui::px(12))
                           .text_color(theme.color("muted.foreground"))
                           .child(std::move(version))));
      });
}

}  // namespace shell
