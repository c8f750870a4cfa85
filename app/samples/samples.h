// The built-in sample photos and pictures: seven JPEG photos 2048 pixels wide with an sRGB
// profile, their 640 × 400 cards and the guides' 640 × 400 pictures, all drawn by the build
// (app/samples/generate_samples.cpp) and kept in the program as byte arrays; and the sample
// descriptors the start screen and the guides list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/samples/sample_table.h"
#include "shell/core/samples.h"

namespace photo_app::samples {

using shell::SampleFile;
using shell::SampleInfo;

// The seven photos in the order of kSampleRows: file name and JPEG bytes.
extern const std::array<SampleFile, 7> SAMPLE_FILES;
// Each sample's card, in the same order.
extern const std::array<std::span<const std::uint8_t>, 7> SAMPLE_CARDS;

struct GuidePicture {
  std::string_view id;
  std::span<const std::uint8_t> jpeg;
};
// In the order of kGuidePictureIds.
extern const std::array<GuidePicture, 12> GUIDE_PICTURES;

// The 640 × 400 JPEG picture of the guide `id` ("crop" has "export"'s); empty for an id that
// has none.
std::span<const std::uint8_t> guide_picture(std::string_view id);

// One sample's descriptor: the size template's "{size}" filled with "2048 × H px" (U+00D7),
// SAMPLE_FILES[file_index] as its file (index 0 to 6; above 6 counts as 6), every entry of
// SAMPLE_FILES as its companions and `card` as its preview; a photo sample.
SampleInfo sample_photo(std::string_view size_template, std::string_view key,
                        std::string_view title, std::string_view caption, std::uint32_t height,
                        std::size_t file_index, std::span<const std::uint8_t> card);

// The seven samples in the order of kSampleRows, with the texts of the current language (read
// at the call).
std::vector<SampleInfo> sample_photos();

}  // namespace photo_app::samples
