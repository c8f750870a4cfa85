// Baseline JPEG output through libjpeg-turbo: one component for grey, YCbCr without chroma
// subsampling for RGB, alpha composited onto white; the example quantisation tables of the
// JPEG standard scaled by quality and its example Huffman tables. Segments: SOI, APP0 "JFIF",
// APP1 EXIF, APP2 ICC chunks, SOF0, DQT, DHT, SOS, the entropy-coded data, EOI.
//
// libjpeg reports errors by longjmp. Each libjpeg call runs inside a phase function whose frame
// holds no object with a destructor, so a jump never skips one.
#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "imageio/detail/export_codecs.h"
#include "imageio/detail/jpeg_error.h"

namespace imageio::detail {

namespace {

constexpr std::uint32_t kBandRows = 64;
constexpr std::size_t kChunkBytes = 256 * 1024;  // the codec's output is handed over in these
constexpr std::uint32_t kMaxSide = 65535;
// One APP segment holds at most 65,533 payload bytes: the ICC chunk header takes 14 of them
// ("ICC_PROFILE", 0, number, count), the EXIF header 6.
constexpr std::size_t kIccPiece = 65519;
constexpr std::size_t kMaxIccPieces = 255;
constexpr std::size_t kMaxExifBlock = 65527;

// ITU-T T.81 Annex K, tables K.1 (luminance) and K.2 (chrominance), row by row.
constexpr std::array<std::uint16_t, 64> kLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<std::uint16_t, 64> kChrominance = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

using ErrorManager = JpegErrorManager;

struct Writer {
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  jpeg_destination_mgr dest{};
  Bytes out;
  std::vector<std::uint8_t> chunk;   // the codec writes here; full chunks move to `out`
  std::vector<std::uint8_t> marker;  // one APP segment's payload at a time
  std::vector<JSAMPROW> rows;
  bool created = false;

  ~Writer() {
    if (created) jpeg_destroy_compress(&cinfo);
  }
};

Writer* writer_of(j_compress_ptr c) {
  return reinterpret_cast<Writer*>(c->client_data);
}

// Moves `n` bytes of the chunk to the result; false when the memory is not there.
bool hand_over(Writer* w, std::size_t n) {
  try {
    w->out.insert(w->out.end(), w->chunk.data(), w->chunk.data() + n);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void on_init_destination(j_compress_ptr c) {
  Writer* w = writer_of(c);
  w->dest.next_output_byte = w->chunk.data();
  w->dest.free_in_buffer = w->chunk.size();
}

boolean on_empty_output_buffer(j_compress_ptr c) {
  Writer* w = writer_of(c);
  if (!hand_over(w, w->chunk.size())) ERREXIT(c, JERR_OUT_OF_MEMORY);
  w->dest.next_output_byte = w->chunk.data();
  w->dest.free_in_buffer = w->chunk.size();
  return TRUE;
}

void on_term_destination(j_compress_ptr c) {
  Writer* w = writer_of(c);
  if (!hand_over(w, w->chunk.size() - w->dest.free_in_buffer)) ERREXIT(c, JERR_OUT_OF_MEMORY);
}

struct Frame {
  std::uint32_t width;
  std::uint32_t height;
  bool grey;
  std::uint8_t quality;
};

bool create_phase(Writer* w) {
  if (setjmp(w->err.jump)) return false;
  jpeg_create_compress(&w->cinfo);
  w->created = true;
  return true;
}

bool start_phase(Writer* w, const Frame* f) {
  if (setjmp(w->err.jump)) return false;
  j_compress_ptr c = &w->cinfo;
  c->client_data = w;
  w->dest.init_destination = on_init_destination;
  w->dest.empty_output_buffer = on_empty_output_buffer;
  w->dest.term_destination = on_term_destination;
  c->dest = &w->dest;
  c->image_width = f->width;
  c->image_height = f->height;
  c->input_components = f->grey ? 1 : 3;
  c->in_color_space = f->grey ? JCS_GRAYSCALE : JCS_RGB;
  // Defaults: JFIF APP0 with a 1:1 aspect and no unit, the example Huffman tables, no
  // optimised coding, the accurate integer DCT.
  jpeg_set_defaults(c);
  const auto luminance = jpeg_quant_table(false, f->quality);
  const auto chrominance = jpeg_quant_table(true, f->quality);
  unsigned int table[64];
  // Entries already lie in 1..255; scale 100 hands them over unchanged.
  std::copy(luminance.begin(), luminance.end(), table);
  jpeg_add_quant_table(c, 0, table, 100, TRUE);
  std::copy(chrominance.begin(), chrominance.end(), table);
  jpeg_add_quant_table(c, 1, table, 100, TRUE);
  for (int i = 0; i < c->num_components; ++i) {
    c->comp_info[i].h_samp_factor = 1;
    c->comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(c, TRUE);
  return true;
}

bool marker_phase(Writer* w, int code) {
  if (setjmp(w->err.jump)) return false;
  jpeg_write_marker(&w->cinfo, code, w->marker.data(), static_cast<unsigned int>(w->marker.size()));
  return true;
}

bool rows_phase(Writer* w, std::uint32_t count) {
  if (setjmp(w->err.jump)) return false;
  JDIMENSION done = 0;
  while (done < count) {
    const JDIMENSION n = jpeg_write_scanlines(&w->cinfo, w->rows.data() + done, count - done);
    if (n == 0) return false;  // a memory destination never suspends
    done += n;
  }
  return true;
}

bool finish_phase(Writer* w) {
  if (setjmp(w->err.jump)) return false;
  jpeg_finish_compress(&w->cinfo);
  return true;
}

ImageError failure_of(const Writer& w) {
  const bool memory = w.err.code == JERR_OUT_OF_MEMORY;
  return image_error_from_codec(
      {memory ? CodecFailure::Kind::Limits : CodecFailure::Kind::Encoding, w.err.text});
}

// libjpeg writes the quantisation tables ahead of the frame header; our files put SOF0 first,
// right after the APPn block, where simple header readers look for the picture's size. Swaps
// the run of DQT segments with the SOF0 segment that follows it.
void frame_header_first(Bytes& jpeg) {
  std::size_t at = 2;
  std::size_t dqt = 0;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const std::uint8_t marker = jpeg[at + 1];
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    const std::size_t end = at + 2 + length;
    if (end > jpeg.size() || marker == 0xDA) return;
    if (marker == 0xDB) {
      if (dqt == 0) dqt = at;
    } else if (marker == 0xC0) {
      if (dqt != 0)
        std::rotate(jpeg.begin() + std::ptrdiff_t(dqt), jpeg.begin() + std::ptrdiff_t(at),
                    jpeg.begin() + std::ptrdiff_t(end));
      return;
    } else {
      dqt = 0;
    }
    at = end;
  }
}

}  // namespace

std::array<std::uint16_t, 64> jpeg_quant_table(bool chrominance, std::uint8_t quality) {
  const int q = std::clamp<int>(quality, 1, 100);
  const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
  const auto& base = chrominance ? kChrominance : kLuminance;
  std::array<std::uint16_t, 64> table{};
  for (std::size_t i = 0; i < 64; ++i)
    table[i] = static_cast<std::uint16_t>(std::clamp((base[i] * scale + 50) / 100, 1, 255));
  return table;
}

EncodeResult encode_jpeg(const PixelBuffer& pixels, const EncodeOptions& options) {
  if (pixels.width == 0 || pixels.height == 0 || pixels.width > kMaxSide ||
      pixels.height > kMaxSide)
    return base::fail(ImageError::write_failed("JPEG sides must be 1 to 65535 pixels"));
  const bool has_icc = options.icc_profile && !options.icc_profile->empty();
  if (has_icc && options.icc_profile->size() > kIccPiece * kMaxIccPieces)
    return base::fail(ImageError::damaged("ICC profile too large"));
  // A block too long for one APP1 segment is left out: the picture is still written.
  std::optional<Bytes> exif = exif_to_embed(options.exif);
  if (exif && exif->size() > kMaxExifBlock) exif.reset();

  const bool grey = pixels.colour == ColourModel::Gray;
  const Conversion conversion{false, false, true, false};
  auto bands = RowBands::make(pixels, conversion, kBandRows);
  if (!bands) return base::fail(bands.error());

  Writer w;
  w.cinfo.err = jpeg_std_error(&w.err.pub);
  w.err.pub.error_exit = jpeg_error_exit;
  w.err.pub.emit_message = jpeg_ignore_message;
  w.chunk.resize(kChunkBytes);
  w.rows.resize(kBandRows);
  w.marker.reserve(65533);
  w.out = output_with_room(saturating_mul(bands->row_bytes(), pixels.height) + 65536 +
                           (has_icc ? options.icc_profile->size() : 0));
  if (!create_phase(&w)) return base::fail(failure_of(w));
  const Frame frame{pixels.width, pixels.height, grey, options.quality};
  if (!start_phase(&w, &frame)) return base::fail(failure_of(w));

  if (exif) {
    static constexpr std::uint8_t kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    w.marker.assign(kHeader, kHeader + 6);
    w.marker.insert(w.marker.end(), exif->begin(), exif->end());
    if (!marker_phase(&w, JPEG_APP0 + 1)) return base::fail(failure_of(w));
  }
  if (has_icc) {
    // ICC.1 Annex B: "ICC_PROFILE", 0, the chunk's number from 1, the number of chunks.
    const Bytes& icc = *options.icc_profile;
    const std::size_t pieces = (icc.size() + kIccPiece - 1) / kIccPiece;
    static constexpr char kTag[12] = "ICC_PROFILE";
    for (std::size_t i = 0; i < pieces; ++i) {
      const std::size_t from = i * kIccPiece;
      const std::size_t n = std::min(kIccPiece, icc.size() - from);
      w.marker.assign(kTag, kTag + 12);
      w.marker.push_back(static_cast<std::uint8_t>(i + 1));
      w.marker.push_back(static_cast<std::uint8_t>(pieces));
      w.marker.insert(w.marker.end(), icc.begin() + std::ptrdiff_t(from),
                      icc.begin() + std::ptrdiff_t(from + n));
      if (!marker_phase(&w, JPEG_APP0 + 2)) return base::fail(failure_of(w));
    }
  }

  for (std::uint32_t first = 0; first < pixels.height; first += kBandRows) {
    const std::uint32_t count = std::min(kBandRows, pixels.height - first);
    // libjpeg takes rows through pointers to non-const; it only reads them.
    auto* rows = const_cast<std::uint8_t*>(bands->rows(first, count));
    for (std::uint32_t i = 0; i < count; ++i)
      w.rows[i] = rows + std::size_t{i} * bands->row_bytes();
    if (!rows_phase(&w, count)) return base::fail(failure_of(w));
  }
  if (!finish_phase(&w)) return base::fail(failure_of(w));
  frame_header_first(w.out);
  return std::move(w.out);
}

}  // namespace imageio::detail
