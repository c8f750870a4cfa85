// JPEG through libjpeg-turbo: grey stays grey, YCbCr and RGB become RGB, CMYK and YCCK stay
// CMYK (for the colour management of the load); EXIF and XMP from APP1, the ICC profile from
// APP2, the Photoshop (IPTC) resources from APP13. A caller that shrinks afterwards gets the
// picture from the scaled inverse DCT (1/2, 1/4 or 1/8), which skips most of the work.
//
// A file whose scan data ends while rows are still wanted is damaged, as libjpeg's warnings
// tell; one that lacks only its end-of-image marker is read.
//
// libjpeg reports errors by longjmp. Each libjpeg call runs inside a phase function whose frame
// holds no object with a destructor, so a jump never skips one.
#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imageio/detail/decoders.h"
#include "imageio/detail/jpeg_error.h"

namespace imageio::detail::jpeg_decoder {

namespace {

// A progressive file may repeat scans without end, each costing a pass over every coefficient.
constexpr int kMaxScans = 1000;

// What libjpeg may take besides its coefficient planes: row buffers, tables, marker copies.
constexpr std::uint64_t kLibraryRoom = std::uint64_t{64} << 20;

using ErrorManager = JpegErrorManager;

// Standard layout with cinfo first, so that libjpeg's pointer to it is a pointer to the reader.
struct Reader {
  jpeg_decompress_struct cinfo{};
  ErrorManager err{};
  jpeg_progress_mgr progress{};
  bool created = false;
  // The components that took part in a scan so far (multi-scan sequential files).
  std::uint32_t scanned_components = 0;

  ~Reader() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

void on_progress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  auto* r = reinterpret_cast<Reader*>(d);  // cinfo is the reader's first member
  for (int i = 0; i < d->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
    if (d->cur_comp_info[i] != nullptr && d->cur_comp_info[i]->component_index < 32)
      r->scanned_components |= 1u << d->cur_comp_info[i]->component_index;
  }
  if (d->input_scan_number > kMaxScans) {
    auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
    e->code = -1;
    std::snprintf(e->text, sizeof e->text, "JPEG has more than %d scans", kMaxScans);
    std::longjmp(e->jump, 1);
  }
}

bool read_header_phase(Reader* r, ByteSpan bytes, long memory) {
  if (setjmp(r->err.jump)) return false;
  jpeg_create_decompress(&r->cinfo);
  r->created = true;
  // libjpeg-turbo keeps whole coefficient planes for progressive files; past this it refuses
  // (it has no backing store) instead of taking more memory than there is.
  r->cinfo.mem->max_memory_to_use = memory;
  r->progress.progress_monitor = on_progress;
  r->cinfo.progress = &r->progress;
  jpeg_mem_src(&r->cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&r->cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&r->cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_save_markers(&r->cinfo, JPEG_APP0 + 13, 0xFFFF);
  jpeg_read_header(&r->cinfo, TRUE);
  return true;
}

bool read_icc_phase(Reader* r, JOCTET** data, unsigned int* size) {
  if (setjmp(r->err.jump)) return false;
  return jpeg_read_icc_profile(&r->cinfo, data, size) != 0;
}

bool start_phase(Reader* r, J_COLOR_SPACE out, unsigned int denominator) {
  if (setjmp(r->err.jump)) return false;
  r->cinfo.out_color_space = out;
  r->cinfo.scale_num = 1;
  r->cinfo.scale_denom = denominator;
  jpeg_start_decompress(&r->cinfo);
  return true;
}

// Reads every row straight into the buffer.
bool read_phase(Reader* r, std::uint8_t* out, std::size_t row_bytes) {
  if (setjmp(r->err.jump)) return false;
  j_decompress_ptr c = &r->cinfo;
  while (c->output_scanline < c->output_height) {
    JSAMPROW rows[4];
    const JDIMENSION first = c->output_scanline;
    const int n = std::min<int>(4, int(c->output_height - first));
    for (int i = 0; i < n; ++i) rows[i] = out + (first + JDIMENSION(i)) * row_bytes;
    // A memory source never suspends; no rows means there are no more.
    if (jpeg_read_scanlines(c, rows, JDIMENSION(n)) == 0) break;
  }
  return true;
}

// Whether the scans read hold every coefficient of every component: in a progressive file
// each coefficient's last refinement (successive approximation bit 0) must have come; in a
// sequential one each component must have taken part in a scan.
bool scans_complete(const Reader& r) {
  const j_decompress_ptr c = const_cast<j_decompress_ptr>(&r.cinfo);
  if (c->progressive_mode) {
    if (c->coef_bits == nullptr) return false;
    for (int comp = 0; comp < c->num_components; ++comp) {
      for (int k = 0; k < DCTSIZE2; ++k) {
        if (c->coef_bits[comp][k] != 0) return false;
      }
    }
    return true;
  }
  for (int comp = 0; comp < c->num_components; ++comp) {
    if (c->comp_info == nullptr || c->comp_info[comp].component_index >= 32 ||
        (r.scanned_components & (1u << c->comp_info[comp].component_index)) == 0)
      return false;
  }
  return true;
}

ImageError failure_of(const Reader& r) {
  CodecFailure::Kind kind = CodecFailure::Kind::Decoding;
  switch (r.err.code) {
    case JERR_EMPTY_IMAGE:
      // libjpeg's word for a frame of zero rows or columns.
      return ImageError::damaged("the image has no pixels");
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
      kind = CodecFailure::Kind::Limits;
      break;
    case JERR_BAD_PRECISION:
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_ARITH_NOTIMPL:
      kind = CodecFailure::Kind::Unsupported;
      break;
    default:
      break;
  }
  return image_error_from_codec({kind, r.err.text});
}

// The memory libjpeg may take for itself: the decoded-sample limit, or less when the machine
// has less. At least 1, since 0 would mean no limit.
long memory_for_library(const DecodeLimits& limits) {
  std::uint64_t memory = limits.max_bytes;
  if (const auto available = available_memory()) memory = std::min(memory, *available);
  memory = std::clamp<std::uint64_t>(memory, 1, static_cast<std::uint64_t>(LONG_MAX));
  return static_cast<long>(memory);
}

base::Result<void, ImageError> open(Reader& r, ByteSpan bytes, const DecodeLimits& limits) {
  r.cinfo.err = jpeg_std_error(&r.err.pub);
  r.err.pub.error_exit = jpeg_error_exit;
  r.err.pub.emit_message = jpeg_note_message;
  if (!read_header_phase(&r, bytes, memory_for_library(limits))) return base::fail(failure_of(r));
  return {};
}

ColourType colour_type_of(J_COLOR_SPACE space) {
  if (space == JCS_GRAYSCALE) return ColourType::L8;
  if (space == JCS_CMYK || space == JCS_YCCK) return ColourType::Cmyk8;
  return ColourType::Rgb8;
}

// The 8 × 8 blocks of every component of the frame.
std::uint64_t frame_blocks(const jpeg_decompress_struct& c) {
  std::uint64_t blocks = 0;
  for (int i = 0; i < c.num_components; ++i) {
    const jpeg_component_info& comp = c.comp_info[i];
    const std::uint64_t across =
        (std::uint64_t{c.image_width} * comp.h_samp_factor + 8 * c.max_h_samp_factor - 1) /
        (8 * c.max_h_samp_factor);
    const std::uint64_t down =
        (std::uint64_t{c.image_height} * comp.v_samp_factor + 8 * c.max_v_samp_factor - 1) /
        (8 * c.max_v_samp_factor);
    blocks += across * down;
  }
  return blocks;
}

bool has_prefix(const jpeg_marker_struct* m, const char* prefix, std::size_t n) {
  return m->data_length >= n && std::memcmp(m->data, prefix, n) == 0;
}

ImageMetadata read_metadata(Reader& r) {
  ImageMetadata metadata;
  static constexpr char kExif[] = "Exif\0";  // with its terminator: "Exif" 00 00
  static constexpr char kXmp[] = "http://ns.adobe.com/xap/1.0/";  // and its terminator
  static constexpr char kPhotoshop[] = "Photoshop 3.0";           // and its terminator
  for (const jpeg_marker_struct* m = r.cinfo.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && !metadata.exif && has_prefix(m, kExif, 6)) {
      // The block handed on is the TIFF structure, without the APP1 header.
      metadata.exif = Bytes(m->data + 6, m->data + m->data_length);
    } else if (m->marker == JPEG_APP0 + 1 && !metadata.xmp && has_prefix(m, kXmp, sizeof kXmp)) {
      metadata.xmp = Bytes(m->data + sizeof kXmp, m->data + m->data_length);
    } else if (m->marker == JPEG_APP0 + 13 && has_prefix(m, kPhotoshop, sizeof kPhotoshop)) {
      // Resources may be split over several segments; they join in file order.
      if (!metadata.iptc) metadata.iptc.emplace();
      metadata.iptc->insert(metadata.iptc->end(), m->data + sizeof kPhotoshop,
                            m->data + m->data_length);
    }
  }
  JOCTET* icc = nullptr;
  unsigned int icc_size = 0;
  if (read_icc_phase(&r, &icc, &icc_size) && icc && icc_size > 0)
    metadata.icc_profile = Bytes(icc, icc + icc_size);
  std::free(icc);
  // An exhausted EXIF or XMP header leaves an empty block, which is no block.
  if (metadata.exif && metadata.exif->empty()) metadata.exif.reset();
  if (metadata.xmp && metadata.xmp->empty()) metadata.xmp.reset();
  if (metadata.iptc && metadata.iptc->empty()) metadata.iptc.reset();
  return metadata;
}

// The largest scale of the inverse DCT (8, 4 or 2) that divides the caller's factor.
unsigned int dct_denominator(std::uint32_t factor) {
  for (unsigned int d : {8u, 4u, 2u})
    if (factor % d == 0) return d;
  return 1;
}

}  // namespace

bool sniff(ByteSpan bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

HeaderResult read_header(ByteSpan bytes) {
  Reader r;
  if (auto ok = open(r, bytes, DecodeLimits{}); !ok) return base::fail(ok.error());
  return CodecHeader{r.cinfo.image_width, r.cinfo.image_height,
                     colour_type_of(r.cinfo.jpeg_color_space)};
}

PictureResult decode(ByteSpan bytes, const CodecRequest& request) {
  const DecodeLimits& limits = request.limits;
  Reader r;
  if (auto ok = open(r, bytes, limits); !ok) return base::fail(ok.error());
  const std::uint32_t width = r.cinfo.image_width;
  const std::uint32_t height = r.cinfo.image_height;
  const J_COLOR_SPACE space = r.cinfo.jpeg_color_space;
  const ColourType colour = colour_type_of(space);
  const CodecHeader header{width, height, colour};
  if (auto ok = check_header(header, limits); !ok) return base::fail(ok.error());

  const bool cmyk = colour == ColourType::Cmyk8;
  const J_COLOR_SPACE out = space == JCS_GRAYSCALE ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  const unsigned int denominator = dct_denominator(reduction_factor(width, height, request.bound));
  const std::uint32_t out_width = ceil_div(width, denominator);
  const std::uint32_t out_height = ceil_div(height, denominator);
  const std::uint32_t channels = layout_of(colour).channels;

  // A Huffman-coded block takes at least one bit in some scan (its DC difference), so a file
  // holds at most eight blocks a byte. Arithmetic coding has no such floor; those files are
  // bounded by the budget alone.
  const std::uint64_t blocks = frame_blocks(r.cinfo);
  // A file of several scans is read whole into libjpeg's coefficient planes (64 of 2 bytes a
  // block) before the first row comes out.
  const std::uint64_t planes = jpeg_has_multiple_scans(&r.cinfo) ? saturating_mul(blocks, 128) : 0;
  const std::uint64_t decoded = saturating_mul(std::uint64_t{out_width} * out_height, channels);
  if (!r.cinfo.arith_code) {
    if (auto ok = check_claim(decoded + planes, (blocks + 7) / 8, bytes.size()); !ok)
      return base::fail(ok.error());
  }
  if (auto ok = admit(header, request, denominator, planes); !ok) return base::fail(ok.error());

  ImageMetadata metadata = read_metadata(r);

  auto buffer = alloc_pixels(colour, out_width, out_height, request);
  if (!buffer) return base::fail(buffer.error());
  // What libjpeg may take for its own planes: what was reserved for them, and room for its row
  // buffers and tables.
  const std::uint64_t library = std::min<std::uint64_t>(planes + kLibraryRoom, LONG_MAX);
  r.cinfo.mem->max_memory_to_use = static_cast<long>(library);
  if (!start_phase(&r, out, denominator)) return base::fail(failure_of(r));
  if (r.cinfo.output_width != out_width || r.cinfo.output_height != out_height ||
      r.cinfo.output_components != int(channels))
    return base::fail(ImageError::damaged("JPEG output does not match the picture's size"));
  const std::size_t row_bytes = std::size_t{out_width} * channels;
  std::uint8_t* samples = buffer->samples.u8().data();
  if (!read_phase(&r, samples, row_bytes)) return base::fail(failure_of(r));
  // Rows past the end of the scan data come out grey; so do the coefficients of scans that
  // never came. Only the end-of-image marker may be missing.
  if (r.err.data_ran_out) return base::fail(ImageError::damaged(r.err.ran_out_text));
  if (r.err.input_ended && jpeg_has_multiple_scans(&r.cinfo) && !scans_complete(r))
    return base::fail(ImageError::damaged("JPEG scans end before the picture is complete"));
  // Adobe's files store the complement of the ink, as a CMYK buffer holds it; others the ink.
  if (cmyk && !r.cinfo.saw_Adobe_marker) {
    for (std::uint8_t& v : buffer->samples.u8()) v = std::uint8_t(255 - v);
  }

  CodecPicture picture;
  picture.pixels = std::move(*buffer);
  picture.metadata = std::move(metadata);
  picture.full_width = width;
  picture.full_height = height;
  picture.shrink = denominator;
  return picture;
}

}  // namespace imageio::detail::jpeg_decoder
