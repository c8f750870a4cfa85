/*
 * Builds the sample descriptors from the fixed rows, the embedded pictures and the current
 * language's texts, and finds a guide's picture by its id. sample_photos() passes each row to
 * sample_photo() together with the texts and card at the same index.
 */
#include "app/samples/samples.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "app/samples/sample_texts.h"
#include "base/text.h"

namespace photo_app::samples {

std::span<const std::uint8_t> guide_picture(std::string_view id) {
  // Replacing the id first lets the shared picture use the ordinary search; "crop" has no entry of
  // its own and would otherwise give an empty span.
  if (id == kSharedGuidePicture) id = kSharedGuidePictureOwner;
  const auto found = std::find_if(GUIDE_PICTURES.begin(), GUIDE_PICTURES.end(),
                                  [&](const GuidePicture& picture) { return picture.id == id; });
  return found == GUIDE_PICTURES.end() ? std::span<const std::uint8_t>() : found->jpeg;
}

SampleInfo sample_photo(std::string_view size_template, std::string_view key,
                        std::string_view title, std::string_view caption, std::uint32_t height,
                        std::size_t file_index, std::span<const std::uint8_t> card) {
  // U+00D7, the multiplication sign, between the two numbers.
  const std::string size = fmt::format("{} \u00D7 {} px", kPhotoWidth, height);
  // The last index is 6, so 9 becomes 6. Only the file is affected; title, height and card stay as
  // passed.
  const std::size_t index = std::min(file_index, SAMPLE_FILES.size() - 1);
  return SampleInfo{
      .key = std::string(key),
      .title = std::string(title),
      .caption = std::string(caption),
      .size_text = base::fill_placeholders(size_template, {{"size", size}}),
      .kind = shell::SampleKind::Photo,
      .file = SAMPLE_FILES[index],
      .companions = {SAMPLE_FILES.begin(), SAMPLE_FILES.end()},
      .preview = card,
  };
}

std::vector<SampleInfo> sample_photos() {
  // Fetched once, so a list never mixes two languages.
  const SampleTexts& texts = sample_texts();
  std::vector<SampleInfo> samples;
  samples.reserve(kSampleRows.size());
  for (std::size_t i = 0; i < kSampleRows.size(); ++i) {
    samples.push_back(sample_photo(texts.photo_size, kSampleRows[i].key, texts.titles[i],
                                   texts.captions[i], kSampleRows[i].height, i, SAMPLE_CARDS[i]));
  }
  return samples;
}

}  // namespace photo_app::samples
