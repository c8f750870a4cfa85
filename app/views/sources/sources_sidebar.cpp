#include "app/views/sources/sources_sidebar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "app/actions.h"
#include "app/editor/sources_listeners.h"
#include "app/panels/panel_rows.h"
#include "app/preferences.h"
#include "app/views/sources/source_rows.h"
#include "gui/div.h"
#include "gui/function.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "ui/components/button.h"
#include "ui/components/tooltip.h"
#include "ui/components/tour.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor {

namespace {

using gui::px;

constexpr float kSidebarWidth = 248;
// A source row's height; folder and keyword rows are source rows.
constexpr float kSourceRowHeight = 32;

// A path's text without trailing separators ("/p/A/" is the folder "/p/A"); the root stays.
std::string_view folder_text(const catalog::FolderCount& folder) {
  std::string_view s = folder.path.native();
  while (s.size() > 1 && s.back() == '/') s.remove_suffix(1);
  return s;
}

// Component by component, each compared byte by byte: a separator sorts before every byte,
// so "/p/A" comes before "/p/A/B", which comes before "/p/A B". Only the first byte that
// differs decides, so the shared lead (most of a path beside its neighbour in the tree) is
// skipped a word at a time.
bool tree_order(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i + 8 <= n && std::memcmp(a.data() + i, b.data() + i, 8) == 0) i += 8;
  while (i < n && a[i] == b[i]) ++i;
  if (i == n) return a.size() < b.size();
  const auto rank = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c) + 1; };
  return rank(a[i]) < rank(b[i]);
}

// Whether `above` names a folder that holds `below` somewhere inside it: its whole components
// lead `below`'s, and the two differ.
bool holds(std::string_view above, std::string_view below) {
  if (below.size() <= above.size() || !below.starts_with(above)) return false;
  return above.back() == '/' || below[above.size()] == '/';
}

gui::AnyElement hint(const ui::theme::AccentPalette& p, std::string_view text) {
  return gui::div()
      .px(px(18))
      .min_w(px(0))
      .text_size(px(12))
      .line_height(px(16))
      .font_weight(400)
      .text_color(p.text_muted)
      .child(gui::SharedString(std::string(text)));
}

// A section's header: the title taking the free width, then its button.
gui::AnyElement section_header(const ui::theme::AccentPalette& p, std::string_view title,
                               ui::widgets::IconButton button) {
  return gui::div()
      .flex()
      .flex_row()
      .items_center()
      .pr(px(8))
      .child(gui::div().flex_grow(1).min_w(px(0)).child(panels::panel_section_title(p, title)))
      .child(std::move(button).into_element());
}

// An album or smart album row of this render.
struct CollectionLine {
  const catalog::Collection* collection = nullptr;
  bool lit = false;
};

// A keyword row of this render.
struct KeywordLine {
  const catalog::KeywordCount* keyword = nullptr;
  bool lit = false;
};

// Rows of a source row's height as one block of their whole height, which builds only the
// rows the sidebar's scroll view shows: at prepaint, those crossing the window's content mask.
// A list of thousands of rows costs a frame only the rows in view. Rows are built, laid out
// and drawn within the frame that made the block.
class VisibleRows final : public gui::Element {
 public:
  using BuildFn = gui::Function<gui::AnyElement(std::size_t, gui::Window&, gui::App&)>;

  VisibleRows(std::size_t count, BuildFn build) : count_(count), build_(std::move(build)) {}

  gui::LayoutId request_layout(gui::Window& window, gui::App&) override {
    gui::Style style;
    style.size.width = gui::relative(1);
    style.size.height = px(kSourceRowHeight * static_cast<float>(count_));
    style.flex_shrink = 0;
    return window.request_layout(style, {});
  }

  void prepaint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) override {
    rows_.clear();
    const gui::Bounds<gui::Pixels> mask = window.content_mask();
    const float top = std::max(mask.top(), bounds.top()) - bounds.top();
    const float bottom = std::min(mask.bottom(), bounds.bottom()) - bounds.top();
    if (!(bottom > top)) return;
    const auto first = static_cast<std::size_t>(std::max(0.0f, std::floor(top / kSourceRowHeight)));
    const std::size_t last =
        std::min(count_, static_cast<std::size_t>(std::ceil(bottom / kSourceRowHeight)));
    if (last > first) rows_.reserve(last - first);
    // Each step for all the rows before the next step, not row by row: the code of a step
    // then runs for every row while it is still in the cache.
    for (std::size_t i = first; i < last; ++i) rows_.push_back(build_(i, window, app));
    for (gui::AnyElement& row : rows_) {
      row.layout_as_root({gui::AvailableSpace::definite(bounds.size.width),
                          gui::AvailableSpace::definite(kSourceRowHeight)},
                         window, app);
    }
    for (std::size_t k = 0; k < rows_.size(); ++k) {
      const auto i = static_cast<float>(first + k);
      rows_[k].prepaint_at({bounds.left(), bounds.top() + kSourceRowHeight * i}, window, app);
    }
  }

  void paint(gui::Bounds<gui::Pixels>, gui::Window& window, gui::App& app) override {
    for (gui::AnyElement& row : rows_) row.paint(window, app);
  }

 private:
  std::size_t count_;
  BuildFn build_;
  std::vector<gui::AnyElement> rows_;
};

}  // namespace

std::vector<TreeFolder> folder_tree(std::span<const catalog::FolderCount> folders,
                                    const std::unordered_set<std::int64_t>& folded) {
  std::vector<TreeFolder> placed;
  placed.reserve(folders.size());
  for (const catalog::FolderCount& f : folders) placed.push_back(TreeFolder{.folder = &f});
  // Each path's text once, by the folder's place in `folders`.
  std::vector<std::string_view> texts;
  texts.reserve(folders.size());
  for (const catalog::FolderCount& f : folders) texts.push_back(folder_text(f));
  const auto text = [&](const TreeFolder& f) {
    return texts[static_cast<std::size_t>(f.folder - folders.data())];
  };
  const auto before = [&](const TreeFolder& a, const TreeFolder& b) {
    return tree_order(text(a), text(b));
  };
  // The catalogue's list mostly comes in tree order already; a stable sort would keep it as is.
  if (!std::is_sorted(placed.begin(), placed.end(), before))
    std::stable_sort(placed.begin(), placed.end(), before);
  std::vector<std::size_t> stack;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const std::string_view path = text(placed[i]);
    while (!stack.empty() && !holds(text(placed[stack.back()]), path)) stack.pop_back();
    placed[i].depth = static_cast<std::uint32_t>(stack.size());
    if (!stack.empty()) placed[stack.back()].has_sub_folders = true;
    stack.push_back(i);
  }
  // Everything deeper than a folded folder, up to the next folder at its depth or above.
  std::vector<TreeFolder> shown;
  shown.reserve(placed.size());
  std::optional<std::uint32_t> folded_at;
  for (const TreeFolder& f : placed) {
    if (folded_at && f.depth > *folded_at) continue;
    folded_at.reset();
    if (f.has_sub_folders && folded.contains(f.folder->id)) folded_at = f.depth;
    shown.push_back(f);
  }
  return shown;
}

gui::AnyElement sources_sidebar(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  // Nothing without a library, not even its width.
  if (!editor.state.library) return gui::div().id("sources").size(px(0)).flex_shrink_0();
  const library::Library& lib = *editor.state.library;
  const bool advanced = current_preferences(cx).advanced;
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  const ui::texts::Texts& t = ui::texts::texts();
  const library::Texts& lt = t.library;
  const gui::WeakEntity<Editor> self = cx.weak_entity();
  const library::Source& current = lib.source;
  const gui::Entity<RowMenuState> menus =
      window.with_id("sources", [&] { return use_row_menu(window, cx); });

  auto content = gui::div().flex().flex_col().pb(px(16));

  // Library.
  content = std::move(content).child(panels::panel_section_title(p, t.sources_library));
  const auto fixed = [&](std::string id, std::string_view icon, std::string_view label,
                         std::uint32_t count, library::Source source) {
    const bool lit = same_source(source, current);
    content = std::move(content).child(
        source_row(self, p, std::move(id), icon, label, count, std::move(source), lit));
  };
  fixed("all", "icons/images.svg", lt.all_photos, lib.counts.all, catalog::scope::All{});
  fixed("last-import", "icons/import.svg", lt.last_import, lib.counts.last_import,
        catalog::scope::LastImport{});
  fixed("picked", "icons/flag.svg", lt.picked, lib.counts.picked, catalog::scope::Picked{});
  fixed("edited", "icons/sliders-horizontal.svg", lt.edited, lib.counts.edited,
        catalog::scope::Edited{});
  if (lib.counts.virtual_copies != 0 || advanced) {
    fixed("copies", "icons/copy.svg", lt.extra_versions, lib.counts.virtual_copies,
          catalog::scope::VirtualCopies{});
  }

  // Folders.
  content = std::move(content).child(section_header(
      p, t.sources_folders,
      ui::widgets::IconButton{.icon = gui::widgets::icon_path("icons/folder-plus.svg"),
                              .id = "add-folder",
                              .tooltip = gui::SharedString(std::string(t.sources_import)),
                              .on_click = on_add_folder_import(self)}));
  if (lib.folders.empty()) {
    content = std::move(content).child(hint(p, t.sources_folder_hint));
  } else {
    // The tree points into the library's folder list, and the rows read the Editor's folded
    // folders: no update can change either before the block has drawn its rows in this frame.
    // Which row is lit and folded is asked only for the rows built.
    const auto tree = std::make_shared<const std::vector<TreeFolder>>(
        folder_tree(lib.folders, editor.folded_folders));
    const std::unordered_set<std::int64_t>* folded = &editor.folded_folders;
    std::optional<std::int64_t> lit;
    if (const auto* f = std::get_if<catalog::scope::Folder>(&current)) lit = f->id;
    content = std::move(content).child(VisibleRows(
        tree->size(),
        [self, p, tree, folded, lit, menus](std::size_t i, gui::Window&, gui::App& app) {
          const TreeFolder& place = (*tree)[i];
          const catalog::FolderCount& folder = *place.folder;
          gui::Div row = source_row(self, p, fmt::format("folder-{}", folder.id),
                                    "icons/folder.svg", folder.name, folder.count,
                                    catalog::scope::Folder{folder.id}, lit == folder.id);
          return decorate_folder_row(std::move(row), self, folder,
                                     FolderPlace{.depth = place.depth,
                                                 .has_sub_folders = place.has_sub_folders,
                                                 .folded = folded->contains(folder.id)},
                                     menus, app);
        }));
  }

  // Albums, then smart albums.
  const auto collection_lit = [&](const catalog::Collection& c) {
    return same_source(catalog::scope::Collection{c.id}, current);
  };
  content = std::move(content).child(
      section_header(p, t.sources_albums,
                     ui::widgets::IconButton{.icon = gui::widgets::icon_path("icons/plus.svg"),
                                             .id = "add-album",
                                             .tooltip = gui::SharedString(std::string(t.new_album)),
                                             // Only for the tooltip's key: the click runs on_click.
                                             .action = gui::BoxedAction(photo::NewAlbum{}),
                                             .on_click = on_new_album_click(self)}));
  // Albums and smart albums are source rows too: only those in view are built. As the folder
  // tree, they point into the library's list, unchanged until the rows have drawn.
  const auto collection_rows = [&](bool smart) {
    auto lines = std::make_shared<std::vector<CollectionLine>>();
    lines->reserve(lib.albums.size());
    for (const catalog::Collection& c : lib.albums) {
      if (c.smart == smart) lines->push_back({.collection = &c, .lit = collection_lit(c)});
    }
    const std::size_t count = lines->size();
    return VisibleRows(count, [self, p, lines, menus](std::size_t i, gui::Window&, gui::App& app) {
      const CollectionLine& line = (*lines)[i];
      return collection_row(self, p, *line.collection, line.lit, menus, app);
    });
  };
  const bool any_album = std::any_of(lib.albums.begin(), lib.albums.end(),
                                     [](const catalog::Collection& c) { return !c.smart; });
  const bool any_smart = std::any_of(lib.albums.begin(), lib.albums.end(),
                                     [](const catalog::Collection& c) { return c.smart; });
  if (any_album) {
    content = std::move(content).child(collection_rows(false));
  } else {
    content = std::move(content).child(hint(p, t.sources_album_hint));
  }
  if (advanced || any_smart) {
    content = std::move(content).child(section_header(
        p, t.sources_smart_albums,
        ui::widgets::IconButton{.icon = gui::widgets::icon_path("icons/plus.svg"),
                                .id = "add-smart",
                                .tooltip = gui::SharedString(std::string(t.new_smart_album)),
                                .on_click = on_new_smart_album_click(self)}));
    if (any_smart) content = std::move(content).child(collection_rows(true));
  }

  // Keywords.
  if (!lib.keywords.empty()) {
    content = std::move(content).child(panels::panel_section_title(p, lt.keywords));
    // As the folder tree: the list is the library's, unchanged until the rows have drawn.
    // A keyword row is lit when the keyword on show has its name byte for byte (as
    // same_source compares them), asked without making a source of every name.
    const auto* shown = std::get_if<catalog::scope::Keyword>(&current);
    auto lines = std::make_shared<std::vector<KeywordLine>>();
    const std::size_t n = std::min(lib.keywords.size(), kSidebarKeywordLimit);
    lines->reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const catalog::KeywordCount& k = lib.keywords[i];
      lines->push_back({.keyword = &k, .lit = shown != nullptr && shown->name == k.name});
    }
    content = std::move(content).child(
        VisibleRows(n, [self, p, lines](std::size_t i, gui::Window&, gui::App&) {
          const KeywordLine& line = (*lines)[i];
          const catalog::KeywordCount& k = *line.keyword;
          return gui::AnyElement(source_row(self, p, panels::joined_id("keyword-", k.name),
                                            "icons/tag.svg", k.name, k.count,
                                            catalog::scope::Keyword{k.name}, line.lit));
        }));
  }

  auto scroll = gui::div()
                    .id("sources-scroll")
                    .flex_grow(1)
                    .flex_shrink(1)
                    .flex_basis(px(0))
                    .min_h(px(0))
                    .overflow_y_scroll()
                    .child(std::move(content));
  auto bottom =
      gui::div().p(px(12)).border_t(1).border_color(p.border).child(ui::components::button::Button{
          .id = "import",
          .label = gui::SharedString(std::string(t.sources_import)),
          .variant = ui::components::button::ButtonVariant::Secondary,
          .size = ui::components::button::ButtonSize::Medium,
          .icon = gui::widgets::IconName::ImagePlus,
          .key_binding = gui::SharedString("secondary-shift-i"),
          .tooltip =
              ui::components::tooltip::Tip{
                  .title = gui::SharedString(std::string(t.sources_import)),
                  .description = gui::SharedString(std::string(t.sources_import_tip))},
          .on_click = on_import_click(self),
          .full_width = true}
                                                                        .into_element());
  return gui::div()
      .id("sources")
      .flex()
      .flex_col()
      .w(px(kSidebarWidth))
      .h_full()
      .flex_shrink_0()
      .bg(p.background)
      .border_r(1)
      .border_color(p.border)
      .on_layout([](gui::Bounds<gui::Pixels> bounds, gui::Window& w, gui::App& a) {
        ui::components::tour::record_tour_target(a, w, "sources", bounds);
      })
      .child(std::move(scroll))
      .child(std::move(bottom));
}

}  // namespace photo_app::editor
