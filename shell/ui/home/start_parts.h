// The builders the start screen's render puts together: the navigation rail, the section
// headings, the task cards, the New row, the Templates body, the Tools section and the tour
// anchors. Each is rebuilt at every render from the content of that render.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/color.h"
#include "gui/div.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/host.h"

namespace ui::theme {
struct AccentPalette;
}

namespace shell::home::view {

// A div's text: size and line height in px, weight, colour. Styles `d` in place, as the div's
// own builders do.
gui::Div&& text_style(gui::Div&& d, float size, float line, float weight, gui::Hsla colour);

// The cards' lift (task, sample and recent cards alike), at rest and under the pointer.
std::vector<gui::BoxShadow> card_rest_shadows(bool dark);
std::vector<gui::BoxShadow> card_hover_shadows(bool dark);

// A left press on a card or row that keeps the focus where it is.
void keep_focus(const gui::MouseDownEvent&, gui::Window& w, gui::App&);

// An element covering its (relatively positioned) parent that draws nothing and records the
// parent's bounds in the tour's targets under `target` at every layout.
gui::AnyElement tour_anchor(std::string target);

// A square of `tile` px with rounded corners in `fill`, the icon at `icon_size` px in
// `on_accent` in its middle. A div, so that a card can place it with margins.
gui::Div icon_tile(const std::string& icon, float tile, float icon_size, gui::Hsla fill,
                   const ui::theme::AccentPalette& palette);

// What the rail reads of the current render.
struct RailInput {
  Page page = Page::Home;
  bool searching = false;
  gui::Entity<StartScreen> screen;
  std::string icon;
  gui::Hsla accent;
  bool brand_logo = false;
  bool has_templates = false;
  std::optional<std::size_t> samples;  // their number, when there are any
  bool has_guides = false;
};
gui::AnyElement build_nav_rail(const RailInput& in, gui::Window& window, gui::App& app);

// A heading row with its title at the start and `trailing` at the end.
gui::AnyElement start_section_header(std::string title, std::optional<gui::AnyElement> trailing,
                                     const ui::theme::AccentPalette& palette);

// "Start with a task": at most 8 cards until "See all", in a grid of 2 to 4 columns.
gui::AnyElement task_section(std::vector<StartItem> tasks, bool show_all, float content_width,
                             gui::Hsla accent, const gui::Entity<StartScreen>& screen,
                             gui::Window& window, gui::App& app);

// "New": the size cards and the Custom card; none without sizes and custom action.
std::optional<gui::AnyElement> new_row(std::vector<StartItem> sizes,
                                       std::optional<StartAction> custom,
                                       std::optional<std::string> custom_label, float content_width,
                                       gui::Window& window, gui::App& app);

// A compact card with a small icon tile, a title and a summary ("preset-" + key).
gui::AnyElement start_item_card(StartItem item, gui::Window& window, gui::App& app);

// The Templates page below its header: "templates-empty" without templates, then the grid.
gui::AnyElement templates_body(std::vector<StartItem> templates, float content_width,
                               gui::Window& window, gui::App& app);

// "Tools": the groups' labels and grids; none without groups.
std::optional<gui::AnyElement> tools_section(std::vector<ToolGroup> groups, float content_width,
                                             gui::Window& window, gui::App& app);

// The heading of the Templates, Samples and Learn pages.
gui::AnyElement start_page_header(std::string title, std::string subtitle,
                                  std::optional<gui::AnyElement> trailing,
                                  const ui::theme::AccentPalette& palette);

}  // namespace shell::home::view
