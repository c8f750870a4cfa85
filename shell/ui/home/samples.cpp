/*
 * Turns the application's samples into a grid of cards and fetches the pictures they show.
 * samples_body takes the samples one by one, asks sample_picture for what the screen already
 * holds, and hands sample and picture to sample_card. The shared state is the screen's
 * sample_pictures map: the first request for a key puts in an empty entry and starts a background
 * decode, and a picture that arrives replaces the entry and redraws the screen. A click or an
 * activation key on a card ends in open_sample.
 */
#include "shell/ui/home/samples.h"

#include <string>
#include <utility>

#include "gui/div.h"
#include "gui/img.h"
#include "gui/window.h"
#include "imageio/document_preview.h"
#include "shell/ui/home/start_parts.h"
#include "shell/ui/home/start_search.h"
#include "shell/ui/start_open.h"
#include "ui/component.h"
#include "ui/display_image.h"
#include "ui/theme/palette.h"

namespace shell::home::view {

namespace {

using gui::px;
using ui::theme::AccentPalette;

// The box's height comes from its width (320 px wide gives 200 px high), not from the picture, so
// a card keeps its shape when the picture replaces the tile.
gui::AnyElement picture_box(const SampleInfo& sample,
                            std::shared_ptr<const gui::RenderImage> picture, gui::Hsla accent,
                            const AccentPalette& p) {
  const bool document = sample.kind == SampleKind::Document;
  gui::Div box = gui::div();
  box = std::move(box)
            .w_full()
            .aspect_ratio(1.6f)
            .overflow_hidden()
            .flex()
            .items_center()
            .justify_center()
            .rounded_tl(px(12))
            .rounded_tr(px(12))
            .bg(document ? p.shade : p.well)
            .p(px(document ? 14 : 0));
  // A null picture means either still decoding or not decodable; both look the same here.
  if (!picture) return std::move(box).child(icon_tile("icons/package.svg", 48, 24, accent, p));
  // A photo covers the box edge to edge, under the card's rounded top corners; a document is
  // shown whole.
  auto image = gui::img(std::move(picture))
                   .size_full()
                   .object_fit(document ? gui::ObjectFit::Contain : gui::ObjectFit::Cover);
  // Only a photo reaches the box's corners, so only it repeats their 12 px radius; a document is
  // held 14 px inside by the padding.
  if (!document) image = std::move(image).rounded_tl(px(12)).rounded_tr(px(12));
  return std::move(box).child(std::move(image));
}

gui::AnyElement sample_card(SampleInfo sample, std::shared_ptr<const gui::RenderImage> picture,
                            gui::Hsla accent, const AccentPalette& p, gui::Window&, gui::App&) {
  const gui::ElementId id(std::string("sample-") + sample.key);
  gui::AnyElement box = picture_box(sample, std::move(picture), accent, p);
  auto text =
      gui::div()
          .flex()
          .flex_col()
          .flex_grow(1)
          .pt(px(12))
          .px(px(14))
          .pb(px(14))
          .gap(px(4))
          .child(text_style(gui::div(), 14, 19, 600, p.text).child(sample.title))
          .child(
              text_style(gui::div().flex_grow(1), 12, 16, 400, p.text_muted).child(sample.caption));
  // An empty size text adds no line at all, so no padded blank is left under the caption.
  if (!sample.size_text.empty()) {
    text = std::move(text).child(
        text_style(gui::div().pt(px(4)), 12, 16, 400, p.text_faint).child(sample.size_text));
  }
  gui::Div card = gui::div();
  card = std::move(card)
             .id(id)
             .track_own_focus()
             .focus_visible_deferred(
                 [ring = ui::FocusRing{p}](gui::StyleRefinement s) { return ring(std::move(s)); })
             .role(gui::Role::Button)
             .aria_label(sample.title)
             .aria_description(sample.caption)
             .flex()
             .flex_col()
             .min_w(px(0))
             .rounded(px(12))
             .overflow_hidden()
             .bg(p.surface)
             .cursor(gui::CursorStyle::PointingHand)
             .shadow(card_rest_shadows(p.dark))
             .hover_deferred([dark = p.dark](gui::StyleRefinement s) {
               return std::move(s).shadow(card_hover_shadows(dark));
             });
  // The sample is moved into the action here, so everything that reads it (picture box, texts,
  // labels) has to stay above this line.
  ui::WindowAction open = ui::window_action(
      [sample = std::move(sample)](gui::Window& w, gui::App& a) { open_sample(sample, w, a); });
  return std::move(card)
      .on_mouse_down(gui::MouseButton::Left, [](const gui::MouseDownEvent&, gui::Window& w,
                                                gui::App&) { w.prevent_default(); })
      .on_click([open](const gui::ClickEvent&, gui::Window& w, gui::App& a) { (*open)(w, a); })
      .on_key_down([open](const gui::KeyDownEvent& e, gui::Window& w, gui::App& a) {
        if (!is_activation_key(e)) return;
        // Stopped only for an activation key: any other key has already returned and goes on to
        // the handlers further out.
        w.stop_propagation();
        (*open)(w, a);
      })
      .child(std::move(box))
      .child(std::move(text));
}

}  // namespace

std::uint16_t samples_columns(float content_width) {
  return content_width >= 760.0f ? 3 : 2;
}

std::shared_ptr<const gui::RenderImage> make_sample_picture(const SampleInfo& sample) {
  // A preview that is present settles the matter: whatever decoding it gives is returned, and the
  // container is not tried after it.
  if (sample.preview) return ui::decode_image_bytes(*sample.preview);
  auto thumbnail = imageio::read_document_thumbnail(sample.file.data, imageio::ContainerLimits{});
  // Two layers to unwrap: the read itself may yield nothing, or it may succeed and hold no
  // thumbnail. Both give null.
  if (!thumbnail || !*thumbnail) return nullptr;
  return ui::decode_image_bytes(**thumbnail);
}

std::shared_ptr<const gui::RenderImage> sample_picture(StartScreen& screen,
                                                       const SampleInfo& sample,
                                                       gui::Context<StartScreen>& cx) {
  // try_emplace marks the key as asked for with a null picture before the task starts. Renders
  // that come while it runs find the entry and return its null instead of starting a second
  // decode.
  auto [it, added] = screen.sample_pictures.try_emplace(sample.key);
  if (!added) return it->second;
  // The sample's bytes are the application's static data: the task may read them later.
  gui::then_update(
      cx.background_executor().spawn(
          [sample = SampleInfo{.key = {},
                               .title = {},
                               .caption = {},
                               .size_text = {},
                               .kind = sample.kind,
                               .file = sample.file,
                               .companions = {},
                               .preview = sample.preview}] { return make_sample_picture(sample); }),
      cx.weak_entity(),
      [key = sample.key](StartScreen& s, std::shared_ptr<const gui::RenderImage> picture,
                         gui::Context<StartScreen>& c) {
        if (!picture) return;  // kept as none: never tried again
        s.sample_pictures[key] = std::move(picture);
        // Without this the stored picture would wait for some other cause to redraw the screen.
        c.notify();
      })
      .detach();
  return nullptr;
}

gui::AnyElement samples_body(std::vector<SampleInfo> samples, float content_width, gui::Hsla accent,
                             StartScreen& screen, gui::Window& window,
                             gui::Context<StartScreen>& cx) {
  const AccentPalette& p = ui::theme::accent_palette(cx);
  gui::Div grid = gui::div();
  grid = std::move(grid)
             .id("samples-grid")
             .mt(px(24))
             .grid_cols(samples_columns(content_width))
             .gap(px(20));
  for (SampleInfo& sample : samples) {
    // Fetched in its own statement, because sample_picture reads the sample's key and bytes and
    // the next statement moves the sample away.
    std::shared_ptr<const gui::RenderImage> picture = sample_picture(screen, sample, cx);
    grid = std::move(grid).child(
        sample_card(std::move(sample), std::move(picture), accent, p, window, cx));
  }
  return grid;
}

}  // namespace shell::home::view
