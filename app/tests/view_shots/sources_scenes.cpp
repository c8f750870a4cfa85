// The sources sidebar in Library mode: the photos' folder is the current source (its row in
// the accent tint), one album listed. The sidebar's own background and the tinted row are
// checked against the palette of the mode.
#include <fmt/format.h>

#include "app/tests/view_shots/scenes.h"
#include "catalog/collections.h"
#include "library/navigation.h"
#include "library/photo_list.h"

namespace photo_app::view_shots {
namespace {

const SceneRegistration sources{Scene{
    .name = "sources",
    .prepare =
        [](editor::Editor& e, gui::Window& window, gui::Context<editor::Editor>& cx,
           const ShotLibrary&) {
          e.panels_visible = true;
          e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
            library::set_mode(s, h, library::Mode::Library);
            library::set_library_view(s, h, library::LibraryView::Grid);
            bool listed = false;
            for (const catalog::Collection& c : s.library->albums) listed |= c.name == "Summer";
            if (!listed) (void)catalog::create_collection(s.library->catalog, "Summer", false, {});
            library::reload_sources(*s.library, h);
            // Every photo lies in one folder: showing it leaves the grid as the other scenes
            // expect it.
            if (!s.library->folders.empty())
              library::set_source(s, h, catalog::scope::Folder{s.library->folders.front().id});
          });
          cx.notify();
        },
    .wait_for = {"sources", "sources-scroll", "all", "import"},
    .check =
        [](const Shot& shot, const ShotLibrary&, std::vector<std::string>& failures) {
          const auto sidebar = shot.find("sources");
          const auto all = shot.find("all");
          if (!sidebar || !all) {
            failures.push_back("the sidebar or its first row is not drawn");
            return;
          }
          // Left of the rows' 6 px margin, level with the first row: the panel itself.
          shot.expect_colour(sidebar->origin.x + 3, all->origin.y + all->size.height / 2,
                             shot.palette.background, "the sidebar's background", failures);
          std::optional<gui::Bounds<gui::Pixels>> lit;
          for (const auto& [path, bounds] : shot.elements) {
            const std::size_t at = path.rfind('/');
            const std::string leaf = at == std::string::npos ? path : path.substr(at + 1);
            if (leaf.starts_with("folder-")) lit = bounds;
          }
          if (!lit) {
            failures.push_back("no folder row");
            return;
          }
          // Inside the rounded corner, left of the icon: the tint over the panel.
          shot.expect_colour(lit->origin.x + 6, lit->origin.y + lit->size.height / 2,
                             shot.palette.background.blend(shot.palette.accent_tint),
                             "the current folder's tint", failures);
          shot.expect_colour(all->origin.x + 6, all->origin.y + all->size.height / 2,
                             shot.palette.background, "a row that is not current", failures);
        },
}};

}  // namespace
}  // namespace photo_app::view_shots
