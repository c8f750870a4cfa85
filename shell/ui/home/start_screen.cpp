/*
 * Draws the start screen and keeps the state that outlives a render: page, scroll position,
 * measured width, and the caches of file checks and thumbnails. Each render asks the application's
 * content for fresh lists, trims the caches to them, builds the rail, then fills one scrolling
 * column with search results or the selected page. Input changes, preferences and the learn panel
 * request a new render through subscriptions made in the constructor. Width travels the other way:
 * layout records it, and the next render derives column counts from it.
 */
#include "shell/ui/home/start_screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "base/utf8.h"
#include "gui/div.h"
#include "gui/window.h"
#include "shell/core/app.h"
#include "shell/ui/home/samples.h"
#include "shell/ui/home/start_parts.h"
#include "shell/ui/home/start_search.h"
#include "shell/ui/preferences.h"
#include "shell/ui/search_field.h"
#include "shell/ui/start_checks.h"
#include "shell/ui/start_open.h"
#include "shell/ui/welcome/welcome_sheet.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace shell::home::view {

namespace {

using gui::px;

// The query with white space (Unicode White_Space) at both ends is not empty.
bool is_searching(std::string_view query) {
  // The first code point that is not white space settles the answer, so "  a" is a search and
  // three spaces are not. The loop has no step of its own and relies on decode_utf8 moving `pos`
  // forward.
  std::size_t pos = 0;
  while (pos < query.size()) {
    if (!base::is_unicode_white_space(base::decode_utf8(query, pos))) return true;
  }
  return false;
}

// The content may supply its own subtitle; without one, the default text is filled with the
// application's name.
gui::AnyElement intro_header(const StartContent& content, const ui::theme::AccentPalette& p,
                             gui::AnyElement search) {
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  std::optional<std::string> subtitle = content.start_subtitle();
  if (!subtitle) {
    subtitle = ui::texts::fill_placeholders(t.home_subtitle, {{"app", shell::app().name}});
  }
  // The title block starts from a basis of 0 with a minimum of 260 px and grows into the spare
  // width, so `search` wraps to a second line once 260 px, the 24 px gap and its own width no
  // longer fit side by side.
  return gui::div()
      .id("start-intro")
      .flex()
      .flex_wrap()
      .items_end()
      .justify_between()
      .gap(px(24))
      .mb(px(4))
      .child(
          gui::div()
              .flex_grow(1)
              .flex_shrink(1)
              .flex_basis(gui::relative(0))
              .min_w(px(260))
              .flex()
              .flex_col()
              .gap(px(6))
              .child(text_style(gui::div(), 30, 36, 700, p.text).child(std::string(t.home_title)))
              .child(text_style(gui::div(), 14, 20, 400, p.text_muted).child(std::move(*subtitle))))
      .child(std::move(search));
}

}  // namespace

// The width left for cards inside the page column, from 240 to 1000 px. A screen of 1200 px gives
// 1200 - 248 = 952, then 952 - 80 = 872. The 1080 and the 80 repeat the column's maximum width and
// its two 40 px side paddings in render, so they have to change together.
float content_width(float width) {
  return std::min(std::max(width - 248.0f, 320.0f), 1080.0f) - 80.0f;
}

// `w` is a result of content_width, not the screen's width: four columns need 760 px, which a
// screen reaches at 760 + 80 + 248 = 1088 px. Exactly 520 px already gives three.
std::uint16_t grid_columns(float w) {
  return w >= 760.0f ? 4 : w < 520.0f ? 2 : 3;
}

// Same limits as grid_columns, but the row goes from two columns straight to four and then five;
// there is no step of three.
std::uint16_t new_row_columns(float w) {
  return w >= 760.0f ? 5 : w < 520.0f ? 2 : 4;
}

StartScreen::StartScreen(gui::Entity<gui::widgets::InputState> search_input_,
                         gui::Entity<ui::components::tour::Tour> tour_,
                         gui::Entity<learn::LearnPanel> learn_panel_, SearchPlaceholder placeholder,
                         gui::Window& window, gui::Context<StartScreen>& cx)
    : search_input(std::move(search_input_)),
      tour(std::move(tour_)),
      learn_panel(std::move(learn_panel_)),
      search_placeholder(placeholder),
      focus_handle(gui::FocusHandle::create()) {
  // Whether a search is on is not stored: render works it out from the input's text, so a notify
  // on each change is enough to switch between page and results.
  subscriptions.push_back(cx.template subscribe<gui::widgets::InputEvent>(
      search_input, [](StartScreen&, gui::Entity<gui::widgets::InputState>,
                       const gui::widgets::InputEvent& event, gui::Context<StartScreen>& c) {
        if (event.kind == gui::widgets::InputEvent::Kind::Change) c.notify();
      }));
  // Holds the screen weakly, so the window's observer does not keep it alive, and does nothing
  // once it is gone.
  subscriptions.push_back(
      window.observe_activation([weak = cx.weak_entity()](gui::Window&, gui::App& app) {
        if (weak.upgrade()) shell::apply_reduce_motion(app);
      }));
  subscriptions.push_back(cx.template observe_global<shell::PreferencesGlobal>(
      [](StartScreen&, gui::Context<StartScreen>& c) { c.notify(); }));
  // The panel also notifies for reasons other than opening or closing a guide. Comparing with
  // `open_article` limits the jump to the top to a real change of guide; otherwise such a
  // notification would throw the reader back to the start of the text.
  subscriptions.push_back(cx.observe(
      learn_panel,
      [](StartScreen& screen, gui::Entity<learn::LearnPanel> panel, gui::Context<StartScreen>& c) {
        std::optional<std::string> open = panel.read(c).open_guide_id;
        if (open != screen.open_article) {
          screen.open_article = std::move(open);
          screen.scroll.set_offset({0, 0});
        }
        c.notify();
      }));
  // The observer above acts on later activations; this call covers the time until the first one.
  shell::apply_reduce_motion(cx);
}

// Answers at once from the cache and does not wait for the disk. The first question about a path
// inserts its entry, starts a check and reports Unchecked; later renders read the state stored in
// that entry.
FileState StartScreen::file_status(const std::filesystem::path& path,
                                   gui::Context<StartScreen>& cx) {
  auto [it, added] = file_checks.try_emplace(path);
  if (!added) return it->second.state;
  start_screen_task(*this, path, cx);
  return Unchecked{};
}

void StartScreen::select_page(Page to, gui::Context<StartScreen>& cx) {
  // Render puts search results ahead of the page, so a query left in the field would hide the page
  // just chosen.
  search_input.update(cx, [](gui::widgets::InputState& s,
                             gui::Context<gui::widgets::InputState>& c) { s.clear(c); });
  // Choosing the current page again keeps the reader's place.
  if (to != page) scroll.set_offset({0, 0});
  page = to;
  cx.notify();
}

gui::AnyElement StartScreen::render(gui::Window& window, gui::Context<StartScreen>& cx) {
  // 1. Nothing to show without the application's content.
  const std::shared_ptr<StartContent> content = shell::host(cx)->start_content();
  if (!content) return gui::AnyElement(gui::div());

  // 2. to 5.
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  const gui::Hsla accent = content->accent_color();
  const ui::texts::HomeTexts& t = ui::texts::home_texts();
  const gui::Entity<StartScreen> self = cx.entity();
  const std::string& query = search_input.read(cx).value();
  const bool searching = is_searching(query);
  // The width comes from the last layout, so this render may use an outdated value; measure_width
  // below then asks for another.
  const float column = content_width(*width);
  // Sets the field without a notify: the constructor's observer would answer one with a further
  // render, and so on at every render.
  learn_panel.update(
      cx, [&](learn::LearnPanel& l, gui::Context<learn::LearnPanel>&) { l.width = column; });

  // 6. This render's lists.
  std::vector<StartItem> tasks = content->tasks();
  std::vector<StartItem> sizes = content->new_document_sizes();
  std::vector<StartItem> templates = content->templates();
  std::vector<SampleInfo> samples = content->samples();
  std::vector<std::filesystem::path> recent = content->recent_files(cx);

  // 7. The caches keep only what is listed.
  {
    // Refers to the paths in `recent` instead of copying them. The block ends before step 9 moves
    // those paths out, which would change the set's keys under it.
    const std::unordered_set<std::reference_wrapper<const std::filesystem::path>, PathHash,
                             std::equal_to<std::filesystem::path>>
        listed(recent.begin(), recent.end());
    // A file that drops off the list and comes back later therefore starts as Unchecked again.
    std::erase_if(file_checks, [&](const auto& e) { return !listed.contains(e.first); });
    std::erase_if(thumbnails, [&](const auto& e) { return !listed.contains(e.first); });
  }

  // 8. Every listed file is checked again at most every 2 s, while the screen renders.
  const gui::Instant now = cx.now();
  // Fractions are cut off: 1.9 s counts as 1 and is not yet due, 2.0 s counts as 2 and is. A `now`
  // before the last check counts as 0.
  const auto whole_seconds = [&] {
    if (!last_status_check || now < *last_status_check) return std::int64_t{0};
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now - *last_status_check).count());
  };
  // Runs before step 9, which adds entries for newly listed files and starts their first check; in
  // the reverse order those files would be checked twice in one render. On the first render the
  // map is still empty and this just sets the time.
  if (!last_status_check || whole_seconds() > 1) {
    last_status_check = now;
    // The loop walks the map itself, so start_screen_task must not erase entries from it directly.
    for (auto& [path, check] : file_checks) start_screen_task(*this, path, cx);
  }

  // 9. A file the system reports missing is not listed.
  std::vector<std::filesystem::path> shown_recent;
  shown_recent.reserve(recent.size());
  for (auto& path : recent) {
    // Unchecked files are shown, so the list does not wait for the checks. A missing file stays in
    // `recent` and so in the cache; the repeated checks can bring it back when it reappears. The
    // state is read before the path is moved.
    if (!std::holds_alternative<Missing>(file_status(path, cx)))
      shown_recent.push_back(std::move(path));
  }

  // 11. The rail and the page column.
  learn::GuideList guides = content->guides();
  // Built before the body, because the branches below move `templates`, `samples` and `guides`
  // away and the rail needs to know whether they are empty.
  gui::AnyElement rail = build_nav_rail(
      RailInput{
          .page = page,
          .searching = searching,
          .screen = self,
          .icon = content->icon(),
          .accent = accent,
          .brand_logo = content->shows_brand_logo(),
          .has_templates = !templates.empty(),
          .samples = samples.empty() ? std::nullopt : std::optional<std::size_t>(samples.size()),
          .has_guides = !guides->empty(),
      },
      window, cx);

  std::optional<gui::AnyElement> header;
  gui::Div body = gui::div();
  body = std::move(body).flex().flex_col();
  if (searching) {
    // The same header as on Home, so the field keeps its place when the first letter replaces the
    // page with results.
    header =
        intro_header(*content, p, start_search_field(search_input, search_placeholder, window, cx));
    // The second group is the sizes followed by the templates.
    std::move(templates.begin(), templates.end(), std::back_inserter(sizes));
    body = std::move(body).child(
        search_results(query, std::move(tasks), std::move(sizes), shown_recent, window, cx));
  } else {
    switch (page) {
      case Page::Home: {
        header = intro_header(*content, p,
                              start_search_field(search_input, search_placeholder, window, cx));
        body = std::move(body).child(
            task_section(std::move(tasks), show_all_tasks, column, accent, self, window, cx));
        if (auto row = new_row(std::move(sizes), content->custom_size_action(),
                               content->custom_size_label(), column, window, cx)) {
          body = std::move(body).child(std::move(*row));
        }
        body = std::move(body).child(
            recent_section(*this, *content, shown_recent, column, window, cx));
        if (auto tools = tools_section(content->tool_groups(), column, window, cx)) {
          body = std::move(body).child(std::move(*tools));
        }
        break;
      }
      case Page::Templates:
        header = start_page_header(std::string(t.templates_title), std::string(t.templates_body),
                                   std::nullopt, p);
        body = std::move(body).child(templates_body(std::move(templates), column, window, cx));
        break;
      case Page::Samples:
        header = start_page_header(std::string(t.samples_title), std::string(t.samples_body),
                                   std::nullopt, p);
        body = std::move(body).child(
            samples_body(std::move(samples), column, accent, *this, window, cx));
        break;
      case Page::Learn: {
        const learn::LearnPanel& panel = learn_panel.read(cx);
        // Decided once, from the same guides the panel receives below, so that the header and the
        // panel agree on whether an article is open.
        const bool article = panel.shows_article(*guides);
        if (!article) {
          const bool empty = panel.search.read(cx).value().empty();
          header = start_page_header(
              ui::texts::fill_placeholders(t.learn_title, {{"app", shell::app().name}}),
              std::string(t.learn_body),
              gui::AnyElement(
                  gui::div()
                      .w(px(300))
                      .max_w(gui::relative(1))
                      .child(shell::search_field(panel.search, std::string(t.guides_search_hint),
                                                 empty, std::nullopt, window, cx))),
              p);
        }
        // The panel draws in this frame, from the guides read here.
        learn_panel.update(cx, [&](learn::LearnPanel& l, gui::Context<learn::LearnPanel>&) {
          // Moves `guides` away, so anything that reads the list has to come before this.
          l.given_guides = learn::LearnPanel::GivenGuides{window.frame_count(), std::move(guides)};
        });
        // An article has no page header above it, so the 24 px gap is dropped as well.
        body = std::move(body).child(
            gui::div().mt(px(article ? 0 : 24)).flex().flex_col().child(learn_panel));
        break;
      }
    }
  }

  gui::Div page_column = gui::div();
  page_column = std::move(page_column)
                    .w_full()
                    .max_w(px(1080))
                    .mx(gui::auto_len())
                    .pt(px(36))
                    .px(px(40))
                    .pb(px(40))
                    .flex()
                    .flex_col();
  // Empty just for an open article on the Learn page; search and the other pages set it.
  if (header) page_column = std::move(page_column).child(std::move(*header));
  page_column = std::move(page_column).child(std::move(body));

  gui::Div main = gui::div();
  // Takes the width the rail leaves; the minimum of 0 lets it shrink below its content's width.
  // `scroll` is the handle that select_page and the panel's observer reset.
  main = std::move(main)
             .id("start-main")
             .flex_grow(1)
             .flex_shrink(1)
             .flex_basis(gui::relative(0))
             .min_w(px(0))
             .h_full()
             .overflow_y_scroll()
             .track_scroll(scroll)
             .child(std::move(page_column));

  // The screen's width, measured at every layout; a change of more than half a pixel renders
  // the screen again with the new column counts.
  auto measure_width = [cell = width](gui::Bounds<gui::Pixels> bounds, gui::Window& w, gui::App&) {
    // `cell` shares its value with the screen's `width`, which the next render reads. The refresh
    // depends on a real change, since an unconditional one would lay out and render without end:
    // 1000 to 1000.4 px is ignored, 1000 to 1001 px renders again.
    const float before = *cell;
    *cell = bounds.size.width;
    if (std::fabs(*cell - before) > 0.5f) w.refresh();
  };

  // The 2 px border is present but transparent at rest, so a drag changes its colour without
  // shifting the layout.
  return gui::div()
      .id("start-screen")
      .track_focus(focus_handle)
      .key_context("StartScreen")
      .relative()
      .size_full()
      .flex()
      .flex_row()
      .bg(p.background)
      .text_color(p.text)
      // Shown in the accent colour while files are dragged over the screen.
      .border(2)
      .border_color(gui::transparent_black())
      .drag_over<gui::ExternalPaths>(
          [&](gui::StyleRefinement s) { return std::move(s).border_color(p.accent); })
      .on_drop<gui::ExternalPaths>([weak = cx.weak_entity()](const gui::ExternalPaths& dropped,
                                                             gui::Window& w, gui::App& a) {
        if (!weak.upgrade()) return;
        start_open_document(dropped.paths, w, a);
      })
      .on_key_down([weak = cx.weak_entity()](const gui::KeyDownEvent& e, gui::Window& w,
                                             gui::App& a) { start_screen_key_down(weak, e, w, a); })
      .on_layout(std::move(measure_width))
      .child(std::move(rail))
      .child(std::move(main))
      .children(welcome::welcome_child(*this, *content, window, cx))
      .child(tour);
}

// Creates the search input, the tour and the panel first, because the screen's constructor takes
// their handles and subscribes to the input and the panel. `full_page` is set before the panel
// becomes an entity, so no render sees it unset.
gui::Entity<StartScreen> new_start_screen(gui::Window& window, gui::App& app,
                                          SearchPlaceholder placeholder) {
  auto search = gui::widgets::InputState::create(window, app);
  auto tour = app.new_entity<ui::components::tour::Tour>(
      [](gui::Context<ui::components::tour::Tour>& c) { return ui::components::tour::Tour(c); });
  auto panel = app.new_entity<learn::LearnPanel>([&](gui::Context<learn::LearnPanel>& c) {
    learn::LearnPanel p(window, c);
    p.full_page = true;
    return p;
  });
  return app.new_entity<StartScreen>([&](gui::Context<StartScreen>& c) {
    return StartScreen(search, tour, panel, placeholder, window, c);
  });
}

}  // namespace shell::home::view
