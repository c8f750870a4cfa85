/*
 * Draws the learn panel from its own state: a render settles the list of guides, drops pictures
 * that no longer belong to it, then shows the open guide's article or the list. Opening or closing
 * a guide and finishing a picture change that state and call notify, which leads to the next
 * render. The guide pointers given to the list point into `sorted`, so they hold only until a
 * later render replaces that vector.
 */
#include "shell/ui/learn/learn_panel.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "base/utf8.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/window.h"
#include "shell/core/app.h"
#include "shell/ui/host.h"
#include "shell/ui/learn/guide_article.h"
#include "shell/ui/learn/guide_list.h"
#include "ui/components/kbd.h"
#include "ui/display_image.h"

namespace shell::learn {

LearnPanel::LearnPanel(gui::Window& window, gui::Context<LearnPanel>& cx)
    : search(gui::widgets::InputState::create(window, cx)) {
  search_subscription = cx.template subscribe<gui::widgets::InputEvent>(
      search, [](LearnPanel& panel, gui::Entity<gui::widgets::InputState> field,
                 const gui::widgets::InputEvent& event, gui::Context<LearnPanel>& c) {
        if (event.kind != gui::widgets::InputEvent::Kind::Change) return;
        on_learn_search_changed(panel, field, c);
      });
}

bool LearnPanel::shows_article(const std::vector<Guide>& guides) const {
  // The same test as in render: an open id that is not among the guides counts as no article,
  // although the id itself is kept.
  return open_guide_id && std::any_of(guides.begin(), guides.end(),
                                      [&](const Guide& g) { return g.id == *open_guide_id; });
}

bool is_read(LearnPanel& panel, std::string_view id) {
  return load_learned(panel.learned).contains(std::string(id));
}

void LearnPanel::open_guide(std::string_view id, gui::Context<LearnPanel>& cx) {
  LearnedSet& set = load_learned(learned);
  if (set.emplace(id).second) save_learned(set);
  open_guide_id = std::string(id);
  scroll.set_offset({0, 0});
  cx.notify();
}

void LearnPanel::close_article(gui::Context<LearnPanel>& cx) {
  open_guide_id.reset();
  cx.notify();
}

std::shared_ptr<const gui::RenderImage> guide_picture(LearnPanel& panel, const Guide& guide,
                                                      gui::Context<LearnPanel>& cx) {
  if (!guide.picture) return nullptr;
  // The entry doubles as the mark that a decode was started, so later renders find it and start no
  // second one. A new entry has no image yet, so the first call returns null.
  auto [slot, added] = panel.pictures.try_emplace(guide.id);
  if (added) {
    // The bytes are the application's static data, safe to read on another thread.
    const std::span<const std::uint8_t> bytes = *guide.picture;
    gui::then_update(
        cx.background_executor().spawn([bytes] { return ui::decode_image_bytes(bytes); }),
        cx.weak_entity(),
        [id = guide.id](LearnPanel& p, std::shared_ptr<const gui::RenderImage> image,
                        gui::Context<LearnPanel>& c) {
          // The entry may have gone meanwhile, since render erases pictures of guides no longer
          // offered. If the guide came back and was decoded again, the first result to arrive is
          // kept and the other is ignored here.
          const auto found = p.pictures.find(id);
          if (found == p.pictures.end() || !found->second.decoding) return;
          found->second = GuidePicture{.decoding = false, .image = std::move(image)};
          c.notify();
        })
        .detach();
  }
  return slot->second.image;
}

gui::AnyElement LearnPanel::render(gui::Window& window, gui::Context<LearnPanel>& cx) {
  // 1. to 3. The guides in group order; pictures of guides no longer offered are let go.
  std::optional<GivenGuides> given = std::exchange(given_guides, std::nullopt);
  GuideList offered;
  if (given && given->frame == window.frame_count()) {
    offered = std::move(given->guides);
  } else if (const std::shared_ptr<StartContent> content = shell::host(cx)->start_content()) {
    offered = content->guides();
  }
  if (!offered) {
    sorted.clear();
  } else if (offered != sorted_from) {
    sorted = guide_sections(*offered);
  }
  // Set after the comparison above, which needs the previous list. When nothing is offered this
  // becomes empty too, so the next list counts as new and is sorted.
  sorted_from = std::move(offered);
  const std::vector<Guide>& list = sorted;
  std::unordered_set<std::string_view> ids;
  for (const Guide& guide : list) ids.insert(guide.id);
  std::erase_if(pictures, [&](const auto& entry) { return !ids.contains(entry.first); });

  // The side panel insets its content; the page-wide panel is laid out by the page.
  const auto wrap = [&](gui::AnyElement content) {
    if (full_page) return content;
    return gui::AnyElement(gui::div()
                               .id("learn-panel")
                               .size_full()
                               .flex()
                               .flex_col()
                               .p(gui::px(16))
                               .child(std::move(content)));
  };

  // 4. The open guide's article, when it is still offered.
  if (open_guide_id) {
    // Without a match the code falls through to the list; `open_guide_id` stays set, so the
    // article returns once its guide is offered again.
    for (const Guide& guide : list) {
      if (guide.id == *open_guide_id) {
        return wrap(render_learn_article(*this, guide, list, window, cx));
      }
    }
  }

  // 6. and 7. The search hits, best first, or every guide.
  const std::string& text = search.read(cx).value();
  // Text of white space alone counts as no search and shows every guide.
  const bool searching = !base::trim_unicode_white_space(text).empty();
  std::vector<const Guide*> shown;
  if (searching) {
    std::vector<LearnHit> hits = learn_search_hits(
        text, list,
        [](std::string_view binding) { return ui::components::kbd::keystroke_label(binding); },
        shell::app().name);
    learn_sort_hits(hits);
    for (const LearnHit& hit : hits) shown.push_back(hit.guide);
  } else {
    // The loop variable is a reference, so the pointers are to the elements of `sorted` and not to
    // a copy that ends with each pass.
    for (const Guide& guide : list) shown.push_back(&guide);
  }

  // 5. and 8. The columns follow the width inside the list.
  return wrap(guide_list(*this, shown, searching, list, window, cx));
}

}  // namespace shell::learn
