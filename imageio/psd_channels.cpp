/*
 * Decodes the merged image of a PSD or PSB into interleaved samples. For raw and RLE data,
 * read_merged_image cuts each channel into blocks of rows whose starts can be worked out
 * beforehand; each block gets its own ChannelRows, and blocks may run in parallel because they
 * write separate samples. Zip data is one stream, so one reader takes it in order. In each case a
 * reader yields one channel's row at a time as big-endian bytes, and Target turns them into native
 * values at their interleaved places.
 */
#include "imageio/psd_channels.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "imageio/detail/codec.h"
#include "imageio/detail/contract.h"

namespace imageio::detail::psd {

// Held by pointer so that the z_stream keeps its address when a ChannelRows is moved: zlib's state
// points back to it, and inflate refuses a stream that has moved.
struct ChannelRows::Inflater {
  z_stream z{};
  bool ready = false;
  // A view, not a copy: the bytes must stay alive as long as the reader.
  ByteSpan input;
  std::size_t fed = 0;  // bytes of input handed to zlib so far

  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

namespace {

ImageError damaged(const char* text) {
  return ImageError::damaged(text);
}

// zlib counts input in 32-bit units; a PSB stream may be longer.
constexpr std::size_t kFeed = std::size_t{1} << 30;

}  // namespace

// Defaulted here, where Inflater is a complete type, as destroying it through its pointer
// requires.
ChannelRows::ChannelRows(ChannelRows&&) noexcept = default;
ChannelRows& ChannelRows::operator=(ChannelRows&&) noexcept = default;
ChannelRows::~ChannelRows() = default;

ChannelRows ChannelRows::raw(ByteSpan data, std::uint32_t rows, std::uint32_t width,
                             std::uint32_t sample_bytes) {
  ChannelRows r;
  r.compression_ = Compression::Raw;
  r.rows_ = rows;
  r.width_ = width;
  r.sample_bytes_ = sample_bytes;
  r.data_ = data;
  return r;
}

// The counts must start at the entry of the first row in data, because read_rle indexes them by
// the reader's own row number, not the picture's.
ChannelRows ChannelRows::rle(ByteSpan counts, ByteSpan data, bool psb, std::uint32_t rows,
                             std::uint32_t width, std::uint32_t sample_bytes) {
  ChannelRows r = raw(data, rows, width, sample_bytes);
  r.compression_ = Compression::Rle;
  r.counts_ = counts;
  r.psb_ = psb;
  return r;
}

// The rows may cover several channels: each read takes the next row of the stream, whichever
// channel it belongs to.
PsdResult<ChannelRows> ChannelRows::zip(ByteSpan stream, bool predicted, std::uint32_t rows,
                                        std::uint32_t width, std::uint32_t sample_bytes) {
  ChannelRows r = raw(stream, rows, width, sample_bytes);
  r.compression_ = predicted ? Compression::ZipPredicted : Compression::Zip;
  r.inflater_ = std::make_unique<Inflater>();
  r.inflater_->input = stream;
  if (inflateInit(&r.inflater_->z) != Z_OK) return base::fail(damaged("broken zip channel data"));
  r.inflater_->ready = true;
  // Scratch for one row, needed because the four byte planes are woven into samples from a
  // separate copy.
  if (predicted && sample_bytes == 4) r.planes_.resize(r.row_bytes());
  return r;
}

// Hands out rows strictly in order. next_row_ moves only on success, but a failed RLE or zip row
// may already have used up input, so callers stop at the first failure.
PsdResult<void> ChannelRows::read_row(std::span<std::uint8_t> destination) {
  if (next_row_ >= rows_) return base::fail(damaged("read past the last row"));
  if (destination.size() < row_bytes()) return base::fail(damaged("row buffer too small"));
  PsdResult<void> done;
  switch (compression_) {
    case Compression::Raw:
      done = read_raw(destination.data());
      break;
    case Compression::Rle:
      done = read_rle(destination.data());
      break;
    case Compression::Zip:
    case Compression::ZipPredicted:
      done = read_zip(destination.data());
      break;
  }
  if (done) ++next_row_;
  return done;
}

PsdResult<void> ChannelRows::read_raw(std::uint8_t* out) {
  const std::size_t n = row_bytes();
  if (data_.size() - position_ < n) return base::fail(damaged("short raw channel"));
  std::memcpy(out, data_.data() + position_, n);
  position_ += n;
  return {};
}

// Unpacks one PackBits row. A header h from 0 to 127 copies the next h + 1 bytes, -1 to -127
// repeats the next byte 1 - h times, and -128 does nothing. So 02 0A 0B 0C FE 07 gives 0A 0B 0C 07
// 07 07.
PsdResult<void> ChannelRows::read_rle(std::uint8_t* out) {
  const std::size_t width = psb_ ? 4 : 2;
  const std::size_t at = std::size_t{next_row_} * width;
  if (counts_.size() < at + width) return base::fail(damaged("short RLE table"));
  const std::uint64_t declared = psb_ ? be32(counts_.data() + at) : be16(counts_.data() + at);
  if (declared > data_.size() - position_) return base::fail(damaged("short RLE data"));
  const std::uint8_t* in = data_.data() + position_;
  const std::size_t n = static_cast<std::size_t>(declared);
  // The next row starts at this row's declared end, whatever is left over in it.
  position_ += n;

  const std::size_t row = row_bytes();
  std::size_t o = 0;
  std::size_t i = 0;
  while (o < row) {
    // Bounded by this row's declared length, not by the data, so a damaged row can't eat into the
    // next one.
    if (i >= n) return base::fail(damaged("short RLE row"));
    const auto h = static_cast<std::int8_t>(in[i++]);
    if (h >= 0) {
      const std::size_t count = std::size_t(h) + 1;
      if (count > n - i) return base::fail(damaged("short RLE literal"));
      if (count > row - o) return base::fail(damaged("RLE row too long"));
      std::memcpy(out + o, in + i, count);
      i += count;
      o += count;
    } else if (h != -128) {
      const std::size_t count = std::size_t(1 - h);
      if (i >= n) return base::fail(damaged("short RLE run"));
      if (count > row - o) return base::fail(damaged("RLE row too long"));
      std::memset(out + o, in[i++], count);
      o += count;
    }
  }
  return {};
}

PsdResult<void> ChannelRows::read_zip(std::uint8_t* out) {
  const std::size_t n = row_bytes();
  const bool predicted = compression_ == Compression::ZipPredicted;
  std::uint8_t* target = predicted && sample_bytes_ == 4 ? planes_.data() : out;
  z_stream& z = inflater_->z;
  // Asks for exactly one row; zlib keeps its place, and unused input stays in next_in and avail_in
  // for the next call.
  z.next_out = target;
  z.avail_out = static_cast<uInt>(n);
  while (z.avail_out > 0) {
    // Refilled only when zlib has used all it was given, so no byte is skipped. A 2.5 GiB stream
    // goes in as pieces of 1, 1 and 0.5 GiB.
    if (z.avail_in == 0 && inflater_->fed < inflater_->input.size()) {
      const std::size_t chunk = std::min(kFeed, inflater_->input.size() - inflater_->fed);
      z.next_in = const_cast<Bytef*>(inflater_->input.data() + inflater_->fed);
      z.avail_in = static_cast<uInt>(chunk);
      inflater_->fed += chunk;
    }
    const int status = inflate(&z, Z_NO_FLUSH);
    // A stream may end exactly with a row. Ending inside one, or before a further row is asked
    // for, leaves avail_out above 0 and fails.
    if (status == Z_STREAM_END) {
      if (z.avail_out > 0) return base::fail(damaged("broken zip channel data"));
      break;
    }
    // Z_BUF_ERROR here means the input ran out: the stream is cut short.
    if (status != Z_OK) return base::fail(damaged("broken zip channel data"));
  }
  if (!predicted) return {};

  // Undoes the horizontal differences by a running sum that restarts in each row and wraps on
  // overflow. As 8-bit samples, 10 5 250 becomes 10 15 9.
  switch (sample_bytes_) {
    case 1:
      for (std::size_t i = 1; i < n; ++i) out[i] = static_cast<std::uint8_t>(out[i] + out[i - 1]);
      break;
    case 2: {
      // Summed as whole words so that carries reach the high byte: 00FF then 0002 gives 0101.
      // Written back big-endian, since Target::store expects file order.
      std::uint16_t previous = be16(out);
      for (std::size_t i = 2; i < n; i += 2) {
        const auto v = static_cast<std::uint16_t>(be16(out + i) + previous);
        out[i] = static_cast<std::uint8_t>(v >> 8);
        out[i + 1] = static_cast<std::uint8_t>(v);
        previous = v;
      }
      break;
    }
    case 4: {
      std::uint8_t* p = planes_.data();
      // Runs over the whole row as bytes, straight across the borders between planes, and must
      // finish before the bytes are regrouped.
      for (std::size_t i = 1; i < n; ++i) p[i] = static_cast<std::uint8_t>(p[i] + p[i - 1]);
      // Plane k holds byte k (most significant first) of every sample.
      const std::size_t w = width_;
      // With w = 2, byte 2 of sample 1 lies at p[2 * 2 + 1] = p[5] and goes to out[6], which
      // leaves out big-endian.
      for (std::size_t x = 0; x < w; ++x)
        for (std::size_t k = 0; k < 4; ++k) out[x * 4 + k] = p[k * w + x];
      break;
    }
  }
  return {};
}

namespace {

// Where decoded rows go: file channel c to interleaved position c.
struct Target {
  // Must point at elements of the type that sample_bytes selects in store: 1 for 8-bit integers, 2
  // for 16-bit integers, 4 for floats.
  void* samples = nullptr;
  std::uint32_t width = 0;
  std::uint32_t channels = 0;
  std::uint32_t sample_bytes = 1;

  void store(std::uint32_t channel, std::uint32_t row, const std::uint8_t* in) const {
    // At width 100 with 3 channels, channel 1 of row 2 starts at 2 * 100 * 3 + 1 = 601 and goes on
    // at 604 and 607. Different channels or rows never share an element, which lets tasks store
    // without locks.
    const std::size_t first = std::size_t{row} * width * channels + channel;
    const std::size_t step = channels;
    switch (sample_bytes) {
      case 1: {
        auto* out = static_cast<std::uint8_t*>(samples) + first;
        for (std::size_t x = 0; x < width; ++x) out[x * step] = in[x];
        break;
      }
      case 2: {
        auto* out = static_cast<std::uint16_t*>(samples) + first;
        for (std::size_t x = 0; x < width; ++x) out[x * step] = be16(in + x * 2);
        break;
      }
      case 4: {
        auto* out = static_cast<float*>(samples) + first;
        for (std::size_t x = 0; x < width; ++x) {
          const std::uint32_t bits = be32(in + x * 4);
          // Infinity and NaN (all exponent bits set) have no place in a picture.
          out[x * step] = (bits & 0x7F800000u) == 0x7F800000u ? 0.0f : std::bit_cast<float>(bits);
        }
        break;
      }
    }
  }
};

Target target_of(Samples& samples, const Header& header, std::uint32_t channels) {
  Target t;
  t.width = header.width;
  t.channels = channels;
  t.sample_bytes = header.bytes_per_sample();
  switch (samples.kind()) {
    case SampleKind::U8:
      t.samples = samples.u8().data();
      break;
    case SampleKind::U16:
      t.samples = samples.u16().data();
      break;
    case SampleKind::F32:
      t.samples = samples.f32().data();
      break;
    case SampleKind::F16:
      break;
  }
  return t;
}

// A run of rows of one channel that one task decodes on its own reader.
struct Block {
  std::uint32_t channel = 0;
  std::uint32_t first_row = 0;
  std::uint32_t rows = 0;
  ByteSpan counts;  // RLE only
  ByteSpan data;    // from the block's first row to the end of the merged image data
};

// Blocks of rows_per_block rows (the last of each channel shorter), channel by channel.
template <class StartOf, class RowsFrom>
std::optional<ImageError> plan_blocks(std::uint32_t channels, std::uint32_t height,
                                      std::uint32_t rows_per_block, StartOf start_of,
                                      RowsFrom rows_from, std::vector<Block>& blocks) {
  for (std::uint32_t c = 0; c < channels; ++c) {
    // A failure ends the planning but keeps the blocks of earlier channels, which the caller still
    // runs.
    if (auto failure = start_of(c)) return failure;
    for (std::uint32_t r = 0; r < height; r += rows_per_block) {
      Block b;
      b.channel = c;
      b.first_row = r;
      b.rows = std::min(rows_per_block, height - r);
      rows_from(b);
      blocks.push_back(b);
    }
  }
  return std::nullopt;
}

// Runs the blocks on the worker pool. Each block stops at its first failure; the failure that a
// reading in channel and row order would meet first is the one returned.
template <class MakeRows>
PsdResult<void> run_blocks(const std::vector<Block>& blocks, const Target& target,
                           std::size_t row_bytes, MakeRows make_rows) {
  std::vector<std::optional<ImageError>> failures(blocks.size());
  const auto run = [&](std::size_t i) {
    const Block& b = blocks[i];
    ChannelRows rows = make_rows(b);
    std::vector<std::uint8_t> row(row_bytes);
    for (std::uint32_t r = 0; r < b.rows; ++r) {
      if (auto ok = rows.read_row(row); !ok) {
        failures[i] = std::move(ok.error());
        return;
      }
      target.store(b.channel, b.first_row + r, row.data());
    }
  };
  if (blocks.size() == 1) {
    run(0);
  } else {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks.size()),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                        for (std::size_t i = range.begin(); i != range.end(); ++i) run(i);
                      });
  }
  // Blocks lie in channel and row order, so the first filled slot is the earliest failure,
  // whichever task finished first.
  for (auto& f : failures)
    if (f) return base::fail(std::move(*f));
  return {};
}

// About this many bytes of rows per task, so that small pictures stay on the calling thread.
constexpr std::size_t kBlockBytes = std::size_t{1} << 18;

}  // namespace

// Fills samples with the first out_channels channels of the file. A rows_per_task of 0 lets the
// block size follow from the row length; zip data, read in one pass, takes no notice of it.
PsdResult<void> read_merged_image(ByteSpan merged, const Header& header, std::uint32_t out_channels,
                                  Samples& samples, std::uint32_t rows_per_task) {
  if (merged.size() < 2) return base::fail(damaged("the merged image is missing"));
  const std::uint16_t compression = be16(merged.data());
  const ByteSpan d = merged.subspan(2);
  const std::uint32_t width = header.width;
  const std::uint32_t height = header.height;
  const std::uint32_t bps = header.bytes_per_sample();
  const std::size_t row_bytes = std::size_t{width} * bps;
  const Target target = target_of(samples, header, out_channels);
  expects(samples.size() == std::uint64_t{width} * height * out_channels,
          "merged image buffer of the wrong size");
  // A row of 4,000 16-bit samples is 8,000 bytes, and 262,144 / 8,000 gives 32 rows per block. The
  // clamp keeps one row for very wide pictures and no more than the height for small ones.
  const std::uint32_t per_block =
      rows_per_task > 0
          ? rows_per_task
          : static_cast<std::uint32_t>(std::clamp<std::size_t>(kBlockBytes / row_bytes, 1, height));

  std::vector<Block> blocks;
  switch (compression) {
    case 0: {
      const std::uint64_t channel_bytes = std::uint64_t{height} * row_bytes;
      const auto start_of = [&](std::uint32_t c) -> std::optional<ImageError> {
        // Only a start beyond the data fails here. A channel that starts inside but runs out is
        // met by read_raw as "short raw channel".
        if (saturating_mul(c, channel_bytes) > d.size()) return damaged("short merged image");
        return std::nullopt;
      };
      const auto rows_from = [&](Block& b) {
        const std::uint64_t at = b.channel * channel_bytes + std::uint64_t{b.first_row} * row_bytes;
        b.data = d.subspan(static_cast<std::size_t>(std::min<std::uint64_t>(at, d.size())));
      };
      const auto failure =
          plan_blocks(out_channels, height, per_block, start_of, rows_from, blocks);
      // Run even when planning failed: the planned blocks belong to earlier channels, so a failure
      // in them comes first in reading order.
      if (auto ok = run_blocks(
              blocks, target, row_bytes,
              [&](const Block& b) { return ChannelRows::raw(b.data, b.rows, width, bps); });
          !ok)
        return ok;
      if (failure) return base::fail(*failure);
      return {};
    }
    case 1: {
      const bool psb = header.is_psb();
      const std::size_t count_bytes = psb ? 4 : 2;
      // The table covers every channel in the header, even when fewer are wanted, and the row data
      // start only after all of it.
      const std::uint64_t table = std::uint64_t{height} * header.channels * count_bytes;
      if (d.size() < table) return base::fail(damaged("short RLE table"));
      const ByteSpan counts = d.first(static_cast<std::size_t>(table));
      const auto count_at = [&](std::uint64_t i) -> std::uint64_t {
        const std::uint8_t* p = counts.data() + i * count_bytes;
        return psb ? be32(p) : be16(p);
      };
      // The running sum of row byte counts, from the end of the table; it walks the counts
      // once, in the order the blocks are planned.
      std::uint64_t offset = table;
      std::uint64_t summed = 0;  // counts taken into `offset`
      const auto advance_to = [&](std::uint64_t index) {
        // The index must not go down between calls. With height 4, channel 1 starts at index 4,
        // reached by adding counts 0 to 3.
        for (; summed < index; ++summed) offset += count_at(summed);
      };
      const auto start_of = [&](std::uint32_t c) -> std::optional<ImageError> {
        advance_to(std::uint64_t{c} * height);
        if (offset > d.size()) return damaged("short merged image");
        return std::nullopt;
      };
      const auto rows_from = [&](Block& b) {
        const std::uint64_t first = std::uint64_t{b.channel} * height + b.first_row;
        advance_to(first);
        b.counts = counts.subspan(static_cast<std::size_t>(first * count_bytes),
                                  std::size_t{b.rows} * count_bytes);
        // A start past the end is met as "short RLE data" by an earlier row of the same channel.
        b.data = d.subspan(static_cast<std::size_t>(std::min<std::uint64_t>(offset, d.size())));
      };
      const auto failure =
          plan_blocks(out_channels, height, per_block, start_of, rows_from, blocks);
      if (auto ok = run_blocks(blocks, target, row_bytes,
                               [&](const Block& b) {
                                 return ChannelRows::rle(b.counts, b.data, psb, b.rows, width, bps);
                               });
          !ok)
        return ok;
      if (failure) return base::fail(*failure);
      return {};
    }
    case 2:
    case 3: {
      // One stream holds every channel's rows in turn, so it is read once from the start;
      // nothing of a channel is held beyond the row being stored.
      auto rows = ChannelRows::zip(d, compression == 3, out_channels * height, width, bps);
      if (!rows) return base::fail(rows.error());
      std::vector<std::uint8_t> row(row_bytes);
      for (std::uint32_t c = 0; c < out_channels; ++c) {
        for (std::uint32_t r = 0; r < height; ++r) {
          if (auto ok = rows->read_row(row); !ok) return ok;
          target.store(c, r, row.data());
        }
      }
      return {};
    }
    default:
      return base::fail(damaged("unknown channel compression"));
  }
}

}  // namespace imageio::detail::psd
