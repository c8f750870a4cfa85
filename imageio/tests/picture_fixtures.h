// Test support: outside tools run on our own temporary paths (base::testing::TempFolder), files
// in and out, and hand-made PNG files (any IHDR, extra chunks) for the cases no tool writes.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "imageio/tests/no_profiles.h"

namespace imageio::testing {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using base::testing::have_tool;

// Runs a command line made of our own arguments; its standard output, or nothing when it
// fails.
inline std::optional<std::string> run(const std::vector<std::string>& args) {
  return base::testing::run_tool(args);
}

inline Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void put_be32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}

inline void put_chunk(Bytes& png, const char* type, const Bytes& data) {
  put_be32(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const auto crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
  put_be32(png, static_cast<std::uint32_t>(crc));
}

struct PngChunk {
  std::string type;
  Bytes data;
};

// A PNG of the given IHDR whose IDAT holds `raw` (filter bytes included) deflated; `extra`
// chunks go between IHDR and IDAT.
inline Bytes make_png(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                      std::uint8_t colour, const Bytes& raw,
                      const std::vector<PngChunk>& extra = {}) {
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  put_be32(ihdr, width);
  put_be32(ihdr, height);
  ihdr.insert(ihdr.end(), {depth, colour, 0, 0, 0});
  put_chunk(png, "IHDR", ihdr);
  for (const auto& c : extra) put_chunk(png, c.type.c_str(), c.data);
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes deflated(size);
  compress(deflated.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  deflated.resize(size);
  put_chunk(png, "IDAT", deflated);
  put_chunk(png, "IEND", {});
  return png;
}

}  // namespace imageio::testing
