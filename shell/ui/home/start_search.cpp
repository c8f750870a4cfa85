/*
 * Turns the query and the lists of one render into ranked hits, draws them as rows that can be
 * clicked or activated by key, and handles the keys of the whole start screen. Data flows one way:
 * start_search gathers the hits of three sources in a fixed order, and search_results pairs each
 * with an icon and an action and hands it to hit_row. A task or template hit knows its item by
 * position, so the lists must keep their order between the search and the building of the rows.
 * The actions run later, on an event, and so own what they need.
 */
#include "shell/ui/home/start_search.h"

#include <optional>
#include <utility>

#include "gui/div.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "shell/ui/home/recent.h"
#include "shell/ui/home/start_parts.h"
#include "shell/ui/learn.h"
#include "shell/ui/search_field.h"
#include "ui/component.h"
#include "ui/components/empty.h"
#include "ui/components/kbd.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace shell::home::view {

namespace {

namespace fs = std::filesystem;
using gui::px;
using ui::theme::AccentPalette;

// Entry i of the result describes items[i]. Keep the order and skip no item, because
// search_results uses a hit's position as an index into the same items.
std::vector<StartEntryText> entry_texts(const std::vector<StartItem>& items) {
  std::vector<StartEntryText> out;
  out.reserve(items.size());
  for (const StartItem& item : items) out.push_back({item.title, item.summary, item.words});
  return out;
}

// Drains the pass until it yields nothing, then sorts these hits alone before appending them.
// Sorting `out` as a whole would mix the groups: as it is, a file that scores 90 still comes after
// a task that scores 10.
template <class Pass>
void append_group(Pass pass, std::vector<StartHit>& out) {
  std::vector<StartHit> group;
  while (std::optional<StartHit> hit = pass.next()) group.push_back(std::move(*hit));
  start_sort_hits(group);
  for (StartHit& hit : group) out.push_back(std::move(hit));
}

// Sizes and templates share one label, as they are searched as one list. File leaves the switch
// and takes the return at the end, so a value is returned on every path.
std::string_view group_label(HitKind kind, const ui::texts::HomeTexts& t) {
  switch (kind) {
    case HitKind::Task:
      return t.tasks_title;
    case HitKind::Template:
      return t.nav_templates;
    case HitKind::File:
      break;
  }
  return t.your_files;
}

// Owns its hit: the title is copied for the aria label first and moved into the visible text last,
// so that order must stay.
gui::AnyElement hit_row(StartHit hit, std::size_t index, std::string icon, StartAction action,
                        const AccentPalette& p, gui::Window&, gui::App&) {
  const gui::ElementId id("hit", index);
  // Shared by the click and the key handler. Both test the held function before the call, because
  // a StartItem may carry no action and calling an empty std::function throws.
  ui::WindowAction run = ui::window_action(std::move(action));
  return gui::div()
      .id(id)
      .track_own_focus()
      .focus_visible_deferred(
          [ring = ui::FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); })
      .role(gui::Role::Button)
      .aria_label(hit.title)
      .h(px(44))
      .px(px(8))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(10))
      .rounded(px(6))
      .cursor(gui::CursorStyle::PointingHand)
      .hover_deferred(
          [bg = p.hover_overlay](gui::StyleRefinement s) { return std::move(s).bg(bg); })
      // A press does not take the focus from the field.
      .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                gui::App&) { w.prevent_default(); })
      .on_click([run](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
        if (*run) (*run)(w, a);
      })
      .on_key_down([run](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
        // Other keys travel on, so Tab and Escape pressed on a row still reach the screen's own
        // key listener.
        if (!is_activation_key(e)) return;
        w.stop_propagation();
        if (*run) (*run)(w, a);
      })
      .child(gui::widgets::icon_path(gui::SharedString(std::move(icon)))
                 .size(px(16))
                 .flex_shrink_0()
                 .text_color(p.text_muted))
      .child(gui::div()
                 .flex()
                 .flex_col()
                 .flex_1()
                 .min_w(px(0))
                 .child(text_style(gui::div(), 13, 18, 600, p.text).child(std::move(hit.title)))
                 .child(text_style(gui::div().truncate(), 12, 16, 400, p.text_muted)
                            .child(std::move(hit.detail))));
}

}  // namespace

// The held check makes a key that is kept down activate once instead of at every repeat.
bool is_activation_key(const gui::KeyDownEvent& e) {
  const std::string& key = e.keystroke.key;
  return !e.is_held && !e.keystroke.modifiers.any() && (key == "enter" || key == "space");
}

gui::AnyElement start_search_field(const gui::Entity<gui::widgets::InputState>& input,
                                   SearchPlaceholder placeholder, gui::Window& window,
                                   gui::App& app) {
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const std::string_view hint = placeholder == SearchPlaceholder::TasksFiles
                                    ? t.search_tasks_files
                                    : t.search_tasks_templates_files;
  // Tested without trimming: a single space already counts as a query here and hides the
  // placeholder.
  const bool empty = input.read(app).value().empty();
  gui::AnyElement chip =
      ui::components::kbd::Kbd{.label = ui::components::kbd::keystroke_label("secondary-k")}
          .into_element();
  return gui::div()
      .id("start-search")
      .relative()
      .w(px(340))
      .max_w(gui::relative(1))
      .child(shell::search_field(input, std::string(hint), empty, std::move(chip), window, app))
      .child(tour_anchor("start-search"));
}

std::vector<StartHit> start_search(std::string_view query, const std::vector<StartItem>& tasks,
                                   const std::vector<StartItem>& templates,
                                   const std::vector<fs::path>& files) {
  std::vector<StartHit> hits;
  // The text vectors are named locals so that they live until append_group has drained the pass
  // made from them.
  const std::vector<StartEntryText> task_texts = entry_texts(tasks);
  append_group(start_search_list_a(task_texts, query), hits);
  const std::vector<StartEntryText> template_texts = entry_texts(templates);
  append_group(start_search_list_b(template_texts, query), hits);
  std::vector<RecentEntry> recent;
  recent.reserve(files.size());
  // Every file gets the same 0, so that member cannot tell one file from another.
  for (const fs::path& path : files) recent.push_back({path, 0});
  append_group(start_search_files(recent, query), hits);
  return hits;
}

gui::AnyElement search_results(std::string_view query, std::vector<StartItem> tasks,
                               std::vector<StartItem> templates, const std::vector<fs::path>& files,
                               gui::Window& window, gui::App& app) {
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  std::vector<StartHit> hits = start_search(query, tasks, templates, files);
  if (hits.empty()) {
    return ui::components::empty::EmptyState{
        .id = "search-none",
        .icon = gui::widgets::IconName::Search,
        .title = std::string(t.search_none_title),
        .description = std::string(t.search_none_body),
        .action = std::nullopt,
    }
        .into_element();
  }
  const AccentPalette& p = ui::theme::accent_palette(app);
  gui::Div body = gui::div();
  body = std::move(body).id("search-results").mt(px(24)).flex().flex_col().gap(px(2));
  // Starts empty and so differs from the first hit's source, which gives the first group its
  // label. Hits of one source are adjacent, so one comparison with the hit before is enough: for
  // Task, Task, File the labels come before hits 0 and 2, and a source without hits gets none.
  std::optional<HitKind> group;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    StartHit& hit = hits[i];
    if (group != hit.source) {
      group = hit.source;
      body = std::move(body).child(
          text_style(gui::div().pt(px(14)).pb(px(6)).px(px(8)), 12, 16, 600, p.text_muted)
              .child(std::string(group_label(hit.source, t))));
    }
    std::string icon;
    StartAction action;
    if (hit.file) {
      icon = "icons/file-text.svg";
      action = open_path_action(std::move(hit.file->path));  // the row needs no path
    } else {
      // The hit's position is in the very list the search ran over.
      StartItem& item = (hit.source == HitKind::Task ? tasks : templates)[hit.position];
      icon = item.icon;
      action = item.action;
    }
    body = std::move(body).child(
        hit_row(std::move(hit), i, std::move(icon), std::move(action), p, window, app));
  }
  return body;
}

// The host is looked up when the action runs, not when it is made. The path is captured by value,
// so the action may outlive the list it came from.
StartAction open_path_action(fs::path path) {
  return [path = std::move(path)](gui::Window& window, gui::App& app) {
    if (const std::shared_ptr<StartContent> content = shell::host(app)->start_content()) {
      content->open_paths({path}, window, app);
    }
  };
}

// Keys that are handled stop here; the others travel on. When the screen is already gone, nothing
// is handled.
void start_screen_key_down(const gui::WeakEntity<StartScreen>& weak, const gui::KeyDownEvent& e,
                           gui::Window& window, gui::App& app) {
  const std::optional<gui::Entity<StartScreen>> screen = weak.upgrade();
  if (!screen) return;
  const gui::Keystroke& k = e.keystroke;
  const gui::Modifiers& m = k.modifiers;
  if (m.control) {
    // Named keys such as "tab" are longer than one character, so Ctrl+Tab leaves here and does not
    // move the focus below.
    if (m.shift || k.key.size() != 1) return;
    if (k.key == "f" || k.key == "k") {
      std::optional<gui::FocusHandle> field;
      // Sets the page directly instead of through select_page, which would clear the search: the
      // typed query stays and can be edited further. The focus moves once the update has ended.
      screen->update(app, [&](StartScreen& s, gui::Context<StartScreen>& cx) {
        s.page = Page::Home;
        field = s.search_input.read(cx).focus_handle();
        cx.notify();
      });
      if (field) window.focus(*field);
      window.stop_propagation();
    } else if (k.key == "o") {
      window.stop_propagation();
      open_file_prompt(window, app);
    }
    return;
  }
  if (k.key == "tab") {
    if (m.shift) {
      window.focus_previous();
    } else {
      window.focus_next();
    }
    window.stop_propagation();
    return;
  }
  // Escape works in two stages: with a query it clears the field and leaves the guide running, and
  // the next press ends the guide. With neither a query nor a guide the key travels on.
  if (k.key != "escape" || m.shift) return;
  bool emptied = false;
  screen->update(app, [&](StartScreen& s, gui::Context<StartScreen>& cx) {
    if (s.search_input.read(cx).value().empty()) return;
    s.search_input.update(cx, [](gui::widgets::InputState& in,
                                 gui::Context<gui::widgets::InputState>& c) { in.clear(c); });
    emptied = true;
    cx.notify();
  });
  if (emptied) {
    window.stop_propagation();
  } else if (learn::active_guide(app)) {
    learn::stop_guide(app);
    window.stop_propagation();
  }
}

}  // namespace shell::home::view
