// The fixed facts of the built-in pictures, shared by the generator that draws them at build
// time and by the code that lists them: each sample photo's key, file name and height, the
// picture sizes, and the ids of the guides that carry a picture of their own.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace photo_app::samples {

inline constexpr std::uint32_t kPhotoWidth = 2048;
inline constexpr std::uint32_t kCardWidth = 640;
inline constexpr std::uint32_t kCardHeight = 400;

struct SampleRow {
  std::string_view key;
  std::string_view file_name;  // never translated
  std::uint32_t height;        // in pixels; every photo is kPhotoWidth wide
};

// In the order of the samples list; the index of a row is the sample's file index.
inline constexpr std::array<SampleRow, 7> kSampleRows{{
    {"frontenac", "Chateau at dusk.jpg", 1181},
    {"champlain", "Old street at night.jpg", 1871},
    {"sailboat", "Sailboat at sunset.jpg", 1299},
    {"lavender", "Lavender field.jpg", 1155},
    {"stable", "Horse by the stable.jpg", 1388},
    {"kayaks", "Kayaks in the valley.jpg", 1291},
    {"field", "Field at sunset.jpg", 1337},
}};

// The guides with a picture of their own, in the guides' order; "crop" shows "export"'s.
inline constexpr std::array<std::string_view, 12> kGuidePictureIds{
    "import", "tour", "edit",  "export",      "rate",  "compare",
    "albums", "dark", "looks", "black-white", "masks", "spots"};
inline constexpr std::string_view kSharedGuidePicture = "crop";
inline constexpr std::string_view kSharedGuidePictureOwner = "export";

}  // namespace photo_app::samples
