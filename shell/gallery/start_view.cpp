// `shell_gallery --view start`: the start screen over a made-up application (9 tasks, 10 sizes
// and a custom size, 4 templates, two tool groups, 7 samples, 3 guides) on one of its pages,
// `--page Home|Templates|Samples|Learn`, light or `--dark`, in any `--lang`; `--search TEXT`
// puts TEXT into the search field. The sample cards carry pictures (sample_showcase.h).
// `--recent N` lists N made-up recent files with pictures (one of them without) on a Home page
// of 4 tasks and no sizes, so that the Recent section shows in the window.
// `--screenshot FILE [--bounds FILE]` writes a PNG once the page has settled and quits.
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/gallery/start_view.h"

#include "shell/gallery/sample_showcase.h"

#include "gui/color.h"
#include "gui/gui.h"
#include "gui/widgets/icon.h"
#include "gui/widgets/input.h"
#include "gui/widgets/root.h"
#include "shell/core/app.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/host.h"
#include "shell/ui/tests/home_content.h"
#include "ui/components/tour.h"
#include "ui/gallery/shots.h"
#include "ui/texts/texts.h"

namespace {

using shell::home::view::Page;
using shell::home::view::StartScreen;

constexpr shell::AppInfo kStartApp{
    .short_key = "photo",
    .name = "Zorv Vantorra",
    .app_id = "org.zorv.vantorra.gallery",
    .website = "https://zorv.example",
    .product = "zorv-photo",
    .temp_prefix = "zorv-photo",
};

std::optional<Page> page_named(std::string_view name) {
  if (name == "Home") return Page::Home;
  if (name == "Templates") return Page::Templates;
  if (name == "Samples") return Page::Samples;
  if (name == "Learn") return Page::Learn;
  return std::nullopt;
}

// The card picture of a made-up recent file: a sky over a field in colours taken from its
// name, as a 24-bit BMP (decoded by imageio without any outside tool). A ".pdf" has none, so
// its card shows the placeholder.
std::optional<std::vector<std::uint8_t>> gallery_picture(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name.ends_with(".pdf")) return std::nullopt;
  constexpr int kWidth = 240, kHeight = 150;
  constexpr int kRow = (kWidth * 3 + 3) / 4 * 4;
  const unsigned hue = static_cast<unsigned>(std::hash<std::string>{}(name) % 360);
  // A colour of hue `h` (degrees) at `value` and `saturation` (0..1, as a painter's HSV),
  // through gui's HSL conversion: the same colour with lightness v(1 - s/2).
  const auto colour = [](unsigned h, float value, float saturation) {
    const float l = value * (1.0f - saturation / 2.0f);
    const float s = l <= 0.0f || l >= 1.0f ? 0.0f : (value - l) / std::min(l, 1.0f - l);
    const gui::Rgba c = gui::hsla(static_cast<float>(h) / 360.0f, s, l, 1.0f).to_rgba();
    const auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255.0f + 0.5f); };
    return std::array<std::uint8_t, 3>{byte(c.r), byte(c.g), byte(c.b)};
  };
  std::vector<std::uint8_t> bmp(54 + std::size_t{kRow} * kHeight, 0);
  const auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, kWidth);
  put32(22, kHeight);  // rows bottom up
  bmp[26] = 1;
  bmp[28] = 24;
  put32(34, static_cast<std::uint32_t>(kRow * kHeight));
  for (int y = 0; y < kHeight; ++y) {
    const int top = kHeight - 1 - y;  // row y of the file is this far from the top
    const bool sky = top < kHeight * 3 / 5;
    const float shade = sky ? 0.95f - 0.35f * static_cast<float>(top) / kHeight
                            : 0.55f + 0.25f * static_cast<float>(kHeight - top) / kHeight;
    for (int x = 0; x < kWidth; ++x) {
      const int dx = x - kWidth * 3 / 4, dy = top - kHeight / 4;
      const bool sun = sky && dx * dx + dy * dy < 18 * 18;
      const auto rgb = sun   ? colour((hue + 40) % 360, 1.0f, 0.35f)
                       : sky ? colour(hue, shade, 0.55f)
                             : colour((hue + 120) % 360, shade, 0.7f);
      std::uint8_t* px = &bmp[54 + static_cast<std::size_t>(kRow * y + x * 3)];
      px[0] = rgb[2];
      px[1] = rgb[1];
      px[2] = rgb[0];
    }
  }
  return bmp;
}

// The made-up recent files: empty files in a fresh temporary folder (a file that does not exist
// is not listed), removed again when the view ends.
struct RecentFiles {
  std::filesystem::path folder;
  std::vector<std::filesystem::path> paths;
  explicit RecentFiles(std::size_t count) {
    if (count == 0) return;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "shell-gallery-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    static constexpr const char* kNames[] = {
        "Harbour at dawn.jpg", "Garden party.png", "Mountain pass.jpg",   "Invoice March.pdf",
        "Lake house.tif",      "Old town.jpg",     "Studio portrait.png", "Night market.jpg",
        "Dunes.jpg",           "River bend.webp",
    };
    for (std::size_t i = 0; i < count; ++i) {
      const std::string name =
          i < std::size(kNames) ? kNames[i] : "Photo " + std::to_string(i + 1) + ".jpg";
      const std::filesystem::path album = folder / (i % 3 == 0 ? "Holidays" : "Family");
      std::filesystem::create_directories(album);
      std::ofstream(album / name) << "x";
      paths.push_back(album / name);
    }
  }
  ~RecentFiles() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

namespace shell_gallery {

int run_start_view(int argc, char** argv) {
  std::string screenshot, bounds, query;
  Page page = Page::Home;
  bool dark = false;
  ui::texts::Language language = 0;
  std::size_t recent = 0;
  auto usage = [] {
    std::fprintf(stderr,
                 "usage: shell_gallery --view start [--page Home|Templates|Samples|Learn] "
                 "[--dark] [--lang en|de|fr|es|hu|sk|ro] [--recent N] [--search TEXT] "
                 "[--screenshot FILE [--bounds FILE]]\n");
    return 2;
  };
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--bounds") == 0 && i + 1 < argc) {
      bounds = argv[++i];
    } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
      auto named = page_named(argv[++i]);
      if (!named) return usage();
      page = *named;
    } else if (std::strcmp(argv[i], "--recent") == 0 && i + 1 < argc) {
      recent = std::strtoul(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--search") == 0 && i + 1 < argc) {
      query = argv[++i];
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
    } else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
      auto code = ui::texts::language_from_code(argv[++i]);
      if (!code) return usage();
      language = *code;
    } else {
      return usage();
    }
  }
  shell::set_app(kStartApp);
  ui::texts::set_current_language(language);

  auto content = std::make_shared<shell::home::testing::HomeContent>();
  content->task_count = 9;
  content->size_count = 10;
  content->custom = true;
  content->template_count = 4;
  content->tool_groups_sizes = {4, 4};
  content->sample_count = 7;
  content->guide_count = 3;
  const RecentFiles files(recent);
  if (recent > 0) {
    content->task_count = 4;
    content->size_count = 0;
    content->custom = false;
    content->recent = files.paths;
    content->reader = gallery_picture;
  }
  auto host = std::make_shared<shell::home::testing::HomeHost>();
  host->content = std::make_shared<shell_gallery::SampleShowcase>(content);

  int status = 0;
  gui::Application::create({"shell-gallery"})
      .with_assets(std::make_unique<gui::widgets::IconAssets>())
      .run([&](gui::App& app) {
        ui_gallery::start_app(app, dark);
        shell::set_host(app, host);
        gui::WindowOptions options;
        options.bounds = gui::centered_bounds({1280, 860}, app);
        options.title = "shell gallery";
        auto window =
            app.open_window<gui::widgets::Root>(options, [&](gui::Window& w, gui::App& a) {
              auto screen = shell::home::view::new_start_screen(
                  w, a, shell::home::view::SearchPlaceholder::TasksTemplatesFiles);
              screen.update(a, [&](StartScreen& s, gui::Context<StartScreen>& c) {
                s.page = page;
                s.search_input.update(c, [&](gui::widgets::InputState& in,
                                             gui::Context<gui::widgets::InputState>& ic) {
                  in.set_value(query, ic);
                });
              });
              return gui::widgets::Root::create(gui::AnyView::from(screen), w, a);
            });
        // Real time: the first frames lay the page out and measure its width.
        ui_gallery::record_and_shoot(app, window, screenshot, bounds, status, "shell_gallery",
                                     std::chrono::milliseconds(900));
      });
  return status;
}

}  // namespace shell_gallery
