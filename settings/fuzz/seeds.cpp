// Seeds of the settings fuzz targets: documents the writer makes of the tests' sample settings,
// the same documents in the shapes the lenient loader meets (unreadable values, a set-aside
// object, a byte-order mark, a number beyond the double range, an ill-formed string), and
// coverage bitmaps encoded by the program, as text and as raw blocks.
#include <cstdint>
#include <string>
#include <vector>

#include "base/base64.h"
#include "base/fuzz/seed_writer.h"
#include "settings/coverage.h"
#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace {

using settings::testing::SampleMaker;

// Documents of every field, a few masks of each kind and spots: sanitized ones as the program
// stores them, raw ones with numbers of every form.
std::vector<std::string> documents() {
  std::vector<std::string> out;
  SampleMaker finite(17, SampleMaker::Numbers::Finite);
  SampleMaker any(29);
  for (std::uint32_t i = 0; i < 6; ++i) {
    out.push_back(settings::settings_to_json(settings::sanitized_copy(finite.settings(i, i % 3))));
    out.push_back(settings::settings_to_json(any.settings(i % 3, i % 2)));
  }
  out.push_back(settings::settings_to_json(settings::default_settings()));
  return out;
}

// The first occurrence of `from` replaced by `to`, or the text as it is.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  if (const std::size_t at = text.find(from); at != std::string::npos) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The document with `member` added before its closing brace.
std::string with_member(const std::string& text, const std::string& member) {
  return text.substr(0, text.rfind('}')) + "," + member + "}";
}

void read_seeds(base::fuzz::Seeds& seeds) {
  for (const std::string& d : documents()) seeds.add(d);
}

void load_seeds(base::fuzz::Seeds& seeds) {
  const std::vector<std::string> docs = documents();
  for (const std::string& d : docs) seeds.add(d);
  for (std::size_t i = 0; i < docs.size(); i += 2) {
    const std::string& d = docs[i];
    seeds.add(replaced(d, "\"exposure\":", "\"exposure\":\"high\",\"x\":"));
    seeds.add(with_member(d, R"("unread":{"contrast":20,"masks":[{"id":3}],"tint":"x"})"));
    seeds.add("\xef\xbb\xbf" + with_member(d, R"("future":1e400)"));
    seeds.add(replaced(d, "\"name\":\"", "\"name\":\"\xc0\xff"));
  }
}

void coverage_seeds(base::fuzz::Seeds& seeds) {
  struct Bitmap {
    std::uint32_t width, height;
  };
  for (const Bitmap b : {Bitmap{1, 1}, Bitmap{16, 16}, Bitmap{64, 48}, Bitmap{1024, 3}}) {
    std::vector<std::uint8_t> bytes(std::size_t{b.width} * b.height);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Runs, ramps and noise, so that the block holds literals and matches of all lengths.
      bytes[i] = i % 97 < 40 ? 0 : static_cast<std::uint8_t>((i * 7919) >> (i % 5));
    }
    const std::string text = settings::encode_mask_bitmap(bytes);
    const auto w0 = static_cast<std::uint8_t>(b.width),
               w1 = static_cast<std::uint8_t>(b.width >> 8);
    const auto h0 = static_cast<std::uint8_t>(b.height),
               h1 = static_cast<std::uint8_t>(b.height >> 8);
    // The fifth byte: 0 for the text itself, 1 for a raw block the target wraps in Base64.
    seeds.add(text, {w0, w1, h0, h1, 0});
    seeds.add(*base::decode_base64(text), {w0, w1, h0, h1, 1});
  }
}

}  // namespace

int main(int argc, char** argv) {
  return base::fuzz::seed_main(argc, argv,
                               {{"settings_read_fuzz", read_seeds},
                                {"settings_load_fuzz", load_seeds},
                                {"settings_coverage_fuzz", coverage_seeds}});
}
