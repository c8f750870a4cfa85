// Thirteen guides shaped as a photo application's: four to start with, then three sections,
// each with a picture (a soft gradient PNG of its own hue), a paragraph, numbered steps with
// labels and keys, and a note. Shared by the learn panel's gallery view and its benchmark.
#pragma once

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/tests/test_png.h"
#include "shell/ui/host.h"

namespace shell::learn::testing {

// A 160 x 100 picture: a diagonal gradient around `hue` (0 to 1), made once per hue index.
inline std::span<const std::uint8_t> guide_picture_bytes(std::size_t index) {
  static std::array<std::vector<std::uint8_t>, 13> made;
  std::vector<std::uint8_t>& bytes = made.at(index % made.size());
  if (bytes.empty()) {
    constexpr std::uint32_t w = 160, h = 100;
    std::vector<std::uint8_t> rgba(std::size_t{w} * h * 4);
    const float hue = static_cast<float>(index % 13) / 13.0f;
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        const float t = (static_cast<float>(x) / w + static_cast<float>(y) / h) / 2;
        std::uint8_t* px = &rgba[(std::size_t{y} * w + x) * 4];
        for (int c = 0; c < 3; ++c) {
          const float wave = 0.5f + 0.5f * std::cos(6.2832f * (hue + static_cast<float>(c) / 3));
          px[c] = static_cast<std::uint8_t>(60 + 150 * wave * (0.6f + 0.4f * t));
        }
        px[3] = 255;
      }
    }
    bytes = document::testing::png_bytes(w, h, rgba);
  }
  return bytes;
}

struct GuideRow {
  const char* id;
  const char* title;
  const char* summary;
  std::optional<const char*> section;
};

inline constexpr std::array<GuideRow, 13> kGuideRows{{
    {"import", "Bring in your photos", "Add a folder or a card and see your photos at once.",
     std::nullopt},
    {"tour", "Find your way around", "The library, the editor and the panels in one minute.",
     std::nullopt},
    {"edit", "Edit a photo", "Light, colour and detail, with the original always kept.",
     std::nullopt},
    {"export", "Export and share", "Save copies for the web, for print or for a message.",
     std::nullopt},
    {"rate", "Rate and flag", "Stars and flags to find your best shots again.", "Sort"},
    {"albums", "Make albums", "Gather photos from many folders in one place.", "Sort"},
    {"search", "Find any photo", "Search by date, place, camera or words.", "Sort"},
    {"looks", "Try a look", "One click for a mood you can then fine-tune.", "Light and colour"},
    {"curve", "Shape the tones", "The tone curve for contrast exactly where you want it.",
     "Light and colour"},
    {"white", "Fix a colour cast", "Warm or cool a photo with the white balance.",
     "Light and colour"},
    {"crop", "Crop and straighten", "Trim the edges and level the horizon.", "Frame and fix"},
    {"masks", "Edit one part", "Masks for a sky, a subject or a brushed area.", "Frame and fix"},
    {"spots", "Remove a spot", "Dust and small distractions gone in a click.", "Frame and fix"},
}};

inline std::vector<Guide> photo_shaped_guides() {
  std::vector<Guide> out;
  for (std::size_t i = 0; i < kGuideRows.size(); ++i) {
    const GuideRow& row = kGuideRows[i];
    out.push_back(Guide{
        .id = row.id,
        .title = row.title,
        .summary = row.summary,
        .section = row.section ? std::optional<std::string>(*row.section) : std::nullopt,
        .words = "photo picture",
        .body = {Paragraph{fmt::format(
                     "{} takes a few steps in {{app}}. Your original file never changes: every "
                     "edit is kept beside it and can be undone with {{key:ctrl-z}}.",
                     row.title)},
                 Steps{{"Open the [Library] and pick a photo.",
                        "Choose [Edit] at the top, or press {key:e}.",
                        "Drag the slider until it looks right to you.",
                        "Press {key:ctrl-e} to save a copy when you are done."}},
                 Tip{"Double-click a slider's name to put it back where it started."}},
        .picture = guide_picture_bytes(i),
        .practice = nullptr,
    });
  }
  return out;
}

struct LearnContent final : StartContent {
  std::vector<Guide> list = photo_shaped_guides();
  // When set, what guides() hands out (as an application keeps its list); else a copy of
  // `list` each time, so that a test's changes to it show in the next frame.
  GuideList kept;
  GuideList guides() const override {
    return kept ? kept : std::make_shared<const std::vector<Guide>>(list);
  }
  void open_paths(std::vector<std::filesystem::path>, gui::Window&, gui::App&) override {}
  bool can_open_path(const std::filesystem::path&) const override { return false; }
  bool offers_guides() const override { return !list.empty(); }
};

}  // namespace shell::learn::testing
