// The merged image of a PSD or PSB file: the row readers of its channels (raw, PackBits RLE,
// zlib with or without prediction) and decoding all channels into interleaved samples.
// Rows are read in place from the file's bytes; one row of scratch per reader. Internal to imageio.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "imageio/psd_structure.h"
#include "imageio/samples.h"

namespace imageio::detail::psd {

enum class Compression : std::uint16_t { Raw = 0, Rle = 1, Zip = 2, ZipPredicted = 3 };

// Delivers up to `rows` rows of `width` samples of `sample_bytes` each, as big-endian sample
// bytes, one after another. Move-only.
class ChannelRows {
 public:
  // Raw rows from the start of `data` on.
  static ChannelRows raw(ByteSpan data, std::uint32_t rows, std::uint32_t width,
                         std::uint32_t sample_bytes);
  // PackBits rows whose byte counts are the `rows` entries of `counts` (u16 each, u32 in PSB);
  // the first row starts at the start of `data`.
  static ChannelRows rle(ByteSpan counts, ByteSpan data, bool psb, std::uint32_t rows,
                         std::uint32_t width, std::uint32_t sample_bytes);
  // Rows from the zlib stream at the start of `stream`, undoing the prediction when `predicted`.
  // Fails with "broken zip channel data" when the decompressor cannot start.
  static PsdResult<ChannelRows> zip(ByteSpan stream, bool predicted, std::uint32_t rows,
                                    std::uint32_t width, std::uint32_t sample_bytes);

  ChannelRows(ChannelRows&&) noexcept;
  ChannelRows& operator=(ChannelRows&&) noexcept;
  ~ChannelRows();

  std::size_t row_bytes() const { return std::size_t{width_} * sample_bytes_; }

  // The next row into the first row_bytes() bytes of `destination`. Fails with "read past the
  // last row", "row buffer too small", and the damage texts of the row's compression.
  PsdResult<void> read_row(std::span<std::uint8_t> destination);

 private:
  struct Inflater;
  ChannelRows() = default;
  PsdResult<void> read_raw(std::uint8_t* out);
  PsdResult<void> read_rle(std::uint8_t* out);
  PsdResult<void> read_zip(std::uint8_t* out);

  Compression compression_ = Compression::Raw;
  bool psb_ = false;
  std::uint32_t rows_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t sample_bytes_ = 1;
  std::uint32_t next_row_ = 0;
  ByteSpan counts_;
  ByteSpan data_;
  std::size_t position_ = 0;
  std::unique_ptr<Inflater> inflater_;  // held apart: zlib's state points back at its stream
  std::vector<std::uint8_t> planes_;    // 32-bit predicted rows before their bytes are regrouped
};

// Decodes the merged image data (from its compression word on) into `samples`, which holds
// header.width × header.height × out_channels zero samples of the depth's kind; file channel c
// goes to interleaved position c for c < out_channels. Raw and RLE rows are read in parallel in
// runs of rows_per_task rows (0: a size of the reader's choosing); the result and the failure
// are those of reading channel by channel, row by row: the first failure in that order.
PsdResult<void> read_merged_image(ByteSpan merged, const Header& header, std::uint32_t out_channels,
                                  Samples& samples, std::uint32_t rows_per_task = 0);

}  // namespace imageio::detail::psd
