// Writes the world outline block from three GMT multi-segment text files (land, lakes,
// borders: "> header" lines between lines of "longitude latitude"). Points are rounded to
// 1/200 degree; a point equal to the one before is dropped, as is a ring's repeated first
// point; rings of fewer than three points and lines of fewer than two are left out.
// Usage: make_world_outline LAND LAKES BORDERS OUT
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/views/map/world_outline.h"

namespace {

using photo_app::editor::OutlineLine;

bool read_layer(const char* file, bool closed, std::vector<OutlineLine>& layer) {
  std::ifstream in(file);
  if (!in) return false;
  OutlineLine line;
  auto finish = [&] {
    if (closed && line.size() > 1 && line.front() == line.back()) line.pop_back();
    if (line.size() >= (closed ? 3u : 2u)) layer.push_back(line);
    line.clear();
  };
  std::string text;
  while (std::getline(in, text)) {
    if (text.empty() || text[0] == '#') continue;
    if (text[0] == '>') {
      finish();
      continue;
    }
    std::istringstream fields(text);
    double lon = 0, lat = 0;
    if (!(fields >> lon >> lat) || !std::isfinite(lon) || !std::isfinite(lat)) return false;
    const std::pair<std::int64_t, std::int64_t> p{std::llround(lon * 200), std::llround(lat * 200)};
    if (line.empty() || line.back() != p) line.push_back(p);
  }
  finish();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_world_outline LAND LAKES BORDERS OUT\n");
    return 2;
  }
  std::vector<std::vector<OutlineLine>> layers(3);
  for (int i = 0; i < 3; ++i) {
    if (!read_layer(argv[1 + i], i < 2, layers[static_cast<std::size_t>(i)])) {
      std::fprintf(stderr, "make_world_outline: cannot read %s\n", argv[1 + i]);
      return 1;
    }
  }
  const auto block = photo_app::editor::encode_world_outline(layers);
  if (!block) {
    std::fprintf(stderr, "make_world_outline: the outline exceeds the block's limits\n");
    return 1;
  }
  std::ofstream out(argv[4], std::ios::binary);
  out.write(reinterpret_cast<const char*>(block->data()),
            static_cast<std::streamsize>(block->size()));
  if (!out.flush()) {
    std::fprintf(stderr, "make_world_outline: cannot write %s\n", argv[4]);
    return 1;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t points = 0;
    for (const OutlineLine& line : layers[i]) points += line.size();
    std::printf("layer %zu: %zu lines, %zu points\n", i, layers[i].size(), points);
  }
  std::printf("%zu bytes\n", block->size());
  return 0;
}
