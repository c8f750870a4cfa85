// gui_gallery: one window with a sample of each element of the gui layer, the layer's own
// visual check. `--screenshot FILE` writes the window's second frame as PNG and exits.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/gui.h"

namespace {

using gui::div;
using gui::px;

// The cells of the sample grid, in logical pixels: fixed, so a screenshot can be checked
// at known places.
constexpr float window_width = 960, window_height = 640;
// Six cells in three columns fill the window almost exactly: 3 * 298 for the cells, 2 * 16 for the
// gaps and 2 * 16 for the padding make 958 of the 960 pixels. Downwards, the title bar and two
// rows take 40 + 3 * 16 + 2 * 170 = 428, which leaves the bottom of the window free for the
// overlay. Change one of these numbers and the sums have to be done again, and places checked in a
// screenshot move too.
constexpr float title_height = 40, margin = 16, cell_width = 298, cell_height = 170;

// The palette is shared by every sample, so a change here shows in several places: `page` is also
// the scroller's background, and `ink` is the text colour of the grid as well as the fill of the
// tooltip and the overlay.
const gui::Hsla page = gui::rgb(0xf4f4f5), card = gui::rgb(0xffffff), ink = gui::rgb(0x18181b);
const gui::Hsla muted = gui::rgb(0x71717a), line = gui::rgb(0xe4e4e7), accent = gui::rgb(0x2050c0);
const gui::Hsla danger = gui::rgb(0xcf3236), good = gui::rgb(0x1f9d55),
                title_bar = gui::rgb(0x2a2a2d);

// Serves a single icon from a string in the binary, so the gallery runs without asset files on
// disk. The title bar and the picture cell both ask for it by path; a new icon has to be added to
// load() and list() alike.
class Icons final : public gui::AssetSource {
 public:
  std::optional<std::string> load(std::string_view path) const override {
    // The path must match in full. Anything else is reported as absent, not as an empty asset.
    if (path != "icons/star.svg") return std::nullopt;
    return std::string(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
        "<path d='M12 2l3 7h7l-5.5 4.5 2 7.5-6.5-4.5-6.5 4.5 2-7.5L2 9h7z' fill='black'/></svg>");
  }
  std::vector<std::string> list(std::string_view prefix) const override {
    // Prefix match on the whole path: "icons/" and "icons/star.svg" both list the star, an empty
    // prefix does too, and "images/" gives an empty list.
    if (std::string_view("icons/star.svg").starts_with(prefix)) return {"icons/star.svg"};
    return {};
  }
};

// A picture made in memory: a diagonal colour ramp, straight-alpha BGRA.
std::shared_ptr<const gui::RenderImage> ramp_image() {
  // Both sizes must stay above 1, because the ramps below divide by w - 1 and h - 1.
  constexpr int w = 96, h = 64;
  // Four bytes a pixel, 96 * 64 * 4 = 24576 in all. Inside this function `px` is this buffer and
  // hides the gui::px length helper.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Rows follow each other from the top without padding. Pixel x = 1, y = 2 starts at byte (2
      // * 96 + 1) * 4 = 772.
      std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      // Multiplying before dividing keeps the integer ramp smooth; the other way round it would be
      // 0 up to the last row. Dividing by h - 1 lets that row reach the full value: y = 0 gives 0,
      // y = 32 gives 129, y = 63 gives 255.
      p[0] = static_cast<std::uint8_t>(255 * y / (h - 1));  // blue
      p[1] = static_cast<std::uint8_t>(120);                // green
      p[2] = static_cast<std::uint8_t>(255 * x / (w - 1));  // red
      // Fully opaque, so straight and premultiplied alpha would be the same bytes here.
      p[3] = 255;
    }
  }
  return std::make_shared<gui::RenderImage>(w, h, std::move(px));
}

// The content of the "Hover" tooltip. It holds no state, so the tooltip callback can make a new
// one whenever it is called.
struct TipView {
  gui::AnyElement render(gui::Window&, gui::Context<TipView>&) {
    return div()
        .px(px(8))
        .py(px(4))
        .rounded(px(4))
        .bg(ink)
        .text_color(gui::white())
        .text_size(px(12))
        .child("A tooltip");
  }
};

// The frame shared by all samples: a card of fixed size with its title as the first child of a
// column. It returns the Div by value so the caller goes on chaining its sample below the title.
// Content taller than the card is clipped and leaves the grid's rows where they are.
gui::Div cell(const char* id, const char* title) {
  return div()
      .id(id)
      .w(px(cell_width))
      .h(px(cell_height))
      .flex_col()
      .gap(px(8))
      .p(px(10))
      .rounded(px(8))
      .bg(card)
      .border_1()
      .border_color(line)
      .overflow_hidden()
      .child(div().text_size(px(12)).font_weight(600).text_color(muted).child(title));
}

// The window's root view. The members are what has to outlive a frame; render() builds the whole
// element tree anew from them each time it runs.
struct Gallery {
  // tab_stop() returns a copy that shares the handle's state, so the chain still names one target.
  // Made inside render(), the handles would get a new id each time and the focus would be lost.
  // Both keep tab index 0, so tab visits them in layout order.
  gui::FocusHandle first = gui::FocusHandle::create().tab_stop(true);
  gui::FocusHandle second = gui::FocusHandle::create().tab_stop(true);
  // Handed to the uniform list on each render, so the scroll position is tied to the view and not
  // to the short-lived element.
  gui::ScrollHandle list_scroll;
  // Built once with the view and shared with the img element, instead of filling the pixels again
  // for each render.
  std::shared_ptr<const gui::RenderImage> image = ramp_image();

  // Makes the small builders first, then the repeated children, then the three parts of the
  // window, and joins them at the end. The locals are moved into the tree, so each can be placed
  // only once.
  gui::AnyElement render(gui::Window&, gui::Context<Gallery>&) {
    // One window button, 46 wide. No click handler is attached: what it does comes from the
    // control area passed in, so glyph and area must agree at the call.
    auto caption = [](const char* id, const char* glyph, gui::WindowControlArea area) {
      return div()
          .id(id)
          .w(px(46))
          .h_full()
          .flex()
          .items_center()
          .justify_center()
          .window_control_area(area)
          .text_color(gui::rgb(0xd4d4d8))
          .hover([](gui::StyleRefinement s) { return std::move(s).bg(gui::rgb(0x3f3f46)); })
          .child(glyph);
    };
    auto chip = [](const char* text) {
      return div()
          .px(px(8))
          .py(px(2))
          .rounded(px(10))
          .bg(gui::rgb(0xeef2ff))
          .text_color(accent)
          .text_size(px(12))
          .child(text);
    };
    // Ties the element to one of the view's focus handles. Each handle belongs to one element, so
    // two calls must not be given the same one.
    auto focusable = [](const char* id, const gui::FocusHandle& h, const char* label) {
      return div()
          .id(id)
          .track_focus(h)
          .px(px(10))
          .py(px(4))
          .rounded(px(6))
          .bg(gui::rgb(0xf4f4f5))
          .border_1()
          .border_color(line)
          .focus_visible([](gui::StyleRefinement s) {
            // No offset, no blur and a spread of 2 make the shadow a solid ring around the box,
            // and the one pixel border stays as it is.
            return std::move(s).shadow({gui::BoxShadow{accent, {0, 0}, 0, 2}});
          })
          .child(label);
    };
    std::vector<gui::AnyElement> swatches;
    // Eight swatches for the eight columns of their grid, so they fill one row. Hues step by 1/8
    // from 0 to 0.875; a hue of 1 would repeat the red of the first.
    for (int i = 0; i < 8; ++i) {
      swatches.emplace_back(div().aspect_ratio(1).rounded(px(4)).bg(
          gui::hsla(static_cast<float>(i) / 8, 0.6f, 0.5f, 1)));
    }
    std::vector<gui::AnyElement> scroll_lines;
    // Twelve lines of 18 make 216 pixels, far more than the scroller's height of 40, so there is
    // something to scroll.
    for (int i = 0; i < 12; ++i)
      scroll_lines.emplace_back(div().h(px(18)).child("Scrolled line " + std::to_string(i + 1)));

    // Stands in for the system title bar, which main() makes transparent. The drag area takes the
    // width that the three captions leave, 960 - 3 * 46 = 822 at the opening size, and
    // flex_shrink_0 keeps the bar at its full height when the column runs short of room.
    auto title = div()
                     .id("title-bar")
                     .h(px(title_height))
                     .flex()
                     .flex_shrink_0()
                     .bg(title_bar)
                     .child(div()
                                .id("title-bar-drag")
                                .flex_1()
                                .h_full()
                                .flex()
                                .items_center()
                                .pl(px(12))
                                .window_control_area(gui::WindowControlArea::Drag)
                                .text_color(gui::rgb(0xfafafa))
                                .text_size(px(13))
                                .child(gui::svg().path("icons/star.svg").size(px(16)).mr(px(8)))
                                .child("gui gallery"))
                     .child(caption("minimize", "\xE2\x80\x93", gui::WindowControlArea::Minimize))
                     .child(caption("maximize", "\xE2\x96\xA1", gui::WindowControlArea::Maximize))
                     .child(caption("close", "\xC3\x97", gui::WindowControlArea::Close));

    // The cells fill the grid in order, three to a row, so moving one moves those after it. The
    // ranges of the styled text are half-open byte offsets: 0 to 4 covers "Bold" and 9 to 15
    // covers "marked", so they must be changed along with the string.
    auto grid =
        div()
            .id("samples")
            .grid_cols(3)
            .gap(px(margin))
            .p(px(margin))
            .text_color(ink)
            .text_size(px(13))
            // Boxes: radii, borders, shadows, a gradient.
            .child(cell("boxes", "Boxes")
                       .child(div()
                                  .flex()
                                  .gap(px(12))
                                  .items_center()
                                  .child(div().size(px(48)).rounded(px(12)).bg(accent))
                                  .child(div().size(px(48)).border(3).border_color(danger).bg(card))
                                  .child(div().size(px(48)).rounded(px(6)).bg(card).shadow(
                                      {gui::BoxShadow{gui::black().opacity(0.35f), {0, 4}, 8, 0}}))
                                  .child(div()
                                             .id("gradient")
                                             .size(px(48))
                                             .rounded(px(6))
                                             .bg(gui::linear_gradient(90, gui::rgb(0xff0000),
                                                                      gui::rgb(0x0000ff))))))
            // Text: wrapping, truncation, a styled range.
            .child(cell("text", "Text")
                       .child(div().child(
                           "Text wraps at word boundaries when its box is narrower than the line."))
                       .child(div().min_w(px(0)).truncate().child(
                           "A label much too long to fit into the sample cell"))
                       .child(gui::styled_text("Bold and marked words",
                                               {{0, 4, 700.0f, std::nullopt},
                                                {9, 15, std::nullopt, gui::rgb(0xfde68a)}})))
            // An image, an icon in the text colour and a canvas path.
            .child(
                cell("pictures", "Image, icon, canvas")
                    .child(div()
                               .flex()
                               .gap(px(12))
                               .items_center()
                               .child(gui::img(image).w(px(96)).h(px(64)).rounded(px(6)).object_fit(
                                   gui::ObjectFit::Cover))
                               .child(div().text_color(danger).child(
                                   gui::svg().path("icons/star.svg").size(px(40))))
                               .child(gui::canvas([](gui::Bounds<>, gui::Window&, gui::App&) {},
                                                  [](gui::Bounds<> b, gui::Window& w, gui::App&) {
                                                    // The corners come from the bounds given at paint
                                                    // time, so the triangle follows the canvas wherever
                                                    // layout puts it. For a 56 pixel box at the origin
                                                    // they are (0, 56), (28, 0) and (56, 56), since y
                                                    // grows downwards.
                                                    auto path =
                                                        gui::PathBuilder::fill()
                                                            .move_to({b.left(), b.bottom()})
                                                            .line_to({b.center().x, b.top()})
                                                            .line_to({b.right(), b.bottom()})
                                                            .close()
                                                            .build();
                                                    // build() may yield no path; then nothing is
                                                    // painted.
                                                    if (path) w.paint_path(std::move(*path), good);
                                                  })
                                          .size(px(56)))))
            // A list of 1,000 rows that builds the visible ones.
            .child(cell("list", "Uniform list")
                       .child(gui::uniform_list("rows", 1000,
                                                [](gui::Range r, gui::Window&, gui::App&) {
                                                  std::vector<gui::AnyElement> rows;
                                                  // The range is half-open and counts from 0, while
                                                  // the labels count from 1: a range of 10 to 13
                                                  // builds "Row 11", "Row 12" and "Row 13".
                                                  for (std::size_t i = r.start; i < r.end; ++i) {
                                                    // The id uses the row's index in the list, not its
                                                    // place in this vector, so a row keeps its identity
                                                    // as scrolling shifts the range. The stripe follows
                                                    // the index for the same reason. Rows share one
                                                    // height, as a uniform list expects.
                                                    rows.emplace_back(
                                                        div()
                                                            .id(gui::ElementId("row", i))
                                                            .h(px(22))
                                                            .px(px(6))
                                                            .flex()
                                                            .items_center()
                                                            .bg(i % 2 ? card : gui::rgb(0xecfdf5))
                                                            .child("Row " + std::to_string(i + 1) +
                                                                   " of 1000"));
                                                  }
                                                  return rows;
                                                })
                                  .track_scroll(list_scroll)
                                  .flex_1()
                                  .min_h(px(0))
                                  .rounded(px(4))
                                  .border_1()
                                  .border_color(line)))
            // Wrapping chips and a grid of swatches.
            .child(cell("wrap", "Flex wrap and grid")
                       .child(div()
                                  .flex()
                                  .flex_wrap()
                                  .gap(px(6))
                                  .child(chip("Landscape"))
                                  .child(chip("Portrait"))
                                  .child(chip("Black and white"))
                                  .child(chip("Favourites"))
                                  .child(chip("Trip 2024")))
                       .child(div().grid_cols(8).gap(px(4)).children(std::move(swatches))))
            // Focus, a scroll container, an animation.
            .child(
                cell("interaction", "Focus, scrolling, animation")
                    .child(div()
                               .flex()
                               .gap(px(8))
                               .child(focusable("first", first, "Tab stop"))
                               .child(focusable("second", second, "Another"))
                               .child(div()
                                          .id("hover-me")
                                          .px(px(10))
                                          .py(px(4))
                                          .rounded(px(6))
                                          .bg(accent)
                                          .text_color(gui::white())
                                          .tooltip([](gui::Window&, gui::App& app) {
                                            // The view is made only when the callback runs,
                                            // through the App it is given. It captures nothing
                                            // from render(), whose locals are gone by then.
                                            return gui::AnyView::from(app.new_entity<TipView>(
                                                [](gui::Context<TipView>&) { return TipView{}; }));
                                          })
                                          .child("Hover")))
                    .child(div()
                               .id("scroller")
                               .h(px(40))
                               .overflow_y_scroll()
                               .rounded(px(4))
                               .bg(page)
                               .px(px(6))
                               .children(std::move(scroll_lines)))
                    .child(div().h(px(8)).rounded(px(4)).bg(line).child(
                        div()
                            .id("progress")
                            .h_full()
                            .rounded(px(4))
                            .bg(accent)
                            .with_animation("progress",
                                            gui::Animation(std::chrono::seconds(2))
                                                .repeat()
                                                .with_easing(gui::ease_in_out),
                                            [](gui::Div d, float t) {
                                              // The bar goes from a fifth of its track to the full
                                              // width: t = 0 gives 0.2, t = 0.5 gives 0.6 and t =
                                              // 1 gives 1.
                                              return std::move(d).w(gui::relative(0.2f + 0.8f * t));
                                            }))));

    // An overlay above everything: a card anchored by its bottom right corner.
    auto overlay =
        gui::deferred(
            gui::anchored()
                .position({window_width - margin, window_height - margin})
                .anchor(gui::Corner::BottomRight)
                .snap_to_window()
                .child(div()
                           .id("overlay")
                           .w(px(220))
                           .p(px(10))
                           .rounded(px(8))
                           .bg(ink)
                           .text_color(gui::white())
                           .text_size(px(12))
                           .shadow({gui::BoxShadow{gui::black().opacity(0.3f), {0, 6}, 16, 0}})
                           .child("Deferred and anchored overlay")))
            .priority(1);

    // A column of title bar and grid. The overlay comes last but takes its position from the
    // window coordinates given above, not from its place in this column.
    return div()
        .id("gallery")
        .size_full()
        .flex_col()
        .bg(page)
        .font_family("Noto Sans")
        .child(std::move(title))
        .child(std::move(grid))
        .child(std::move(overlay));
  }
};

}  // namespace

// LeakSanitizer asks for this at start-up: Qt, fontconfig and the X libraries keep caches
// for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  // The literals join into one string with one rule a line, so each needs its own "\n". A rule
  // matches any part of a name in the leak's stack: "libxcb" without ".so" also covers its
  // companion libraries such as libxcb-shm.
  return "leak:libfontconfig.so\n"
         "leak:libfreetype.so\n"
         "leak:libQt6Core.so\n"
         "leak:libQt6Gui.so\n"
         "leak:libQt6Widgets.so\n"
         "leak:libQt6XcbQpa.so\n"
         "leak:libQt6DBus.so\n"
         "leak:libxcb\n"
         "leak:libX11.so\n"
         "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgobject-2.0.so\n";
}

// Exits with 0 on success, 1 when the window cannot be opened or the picture cannot be written,
// and 2 for wrong arguments.
int main(int argc, char** argv) {
  // Stays empty without the option, which means interactive use.
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    // The second test keeps argv[++i] within the arguments: a trailing "--screenshot" without a
    // file falls through to the usage message. Given twice, the last file wins.
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: gui_gallery [--screenshot FILE]\n");
      return 2;
    }
  }
  // Set by the callbacks below through a reference, so it and `screenshot` must live until run()
  // has returned.
  int status = 0;
  gui::Application::create({"gui-gallery"})
      .with_assets(std::make_unique<Icons>())
      .run([&](gui::App& app) {
        gui::WindowOptions options;
        options.bounds = gui::centered_bounds({window_width, window_height}, app);
        options.min_size = {640, 480};
        options.title = "gui gallery";
        // Leaves the bar to the view, which draws its own title, drag area and buttons.
        options.titlebar.transparent = true;
        auto window = app.open_window<Gallery>(options, [](gui::Window&, gui::App& a) {
          return a.new_entity<Gallery>([](gui::Context<Gallery>&) { return Gallery{}; });
        });
        // Without a window nothing would end the program for the user, so quit here, and return
        // before the window is used below.
        if (!window) {
          std::fprintf(stderr, "gui_gallery: %s\n",
                       std::string(gui::message(window.error())).c_str());
          status = 1;
          app.quit();
          return;
        }
        // Interactive use is set up at this point; the window stays open until the user closes it.
        if (screenshot.empty()) return;
        // The second frame: the first one has settled what hovering and state give.
        (void)window->update(app, [&](Gallery&, gui::Window& w, gui::Context<Gallery>&) {
          // These callbacks run after the enclosing lambdas have returned. They may therefore use
          // only main()'s variables and their own parameters, which is why the inner one quits
          // through `a` and not `app`.
          w.on_next_frame([&](gui::Window& first, gui::App&) {
            // Asking again from inside the first callback is what puts the picture off by a
            // further frame.
            first.on_next_frame([&](gui::Window& second, gui::App& a) {
              if (!second.save_png(screenshot)) {
                std::fprintf(stderr, "gui_gallery: cannot write %s\n", screenshot.c_str());
                status = 1;
              }
              // Outside the test on purpose: a failed write must end the program too, with the
              // status set above.
              a.quit();
            });
          });
        });
      });
  return status;
}
