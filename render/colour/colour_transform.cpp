/*
 * Runs a prepared transform over interleaved pixels and builds the two kinds that callers ask for.
 * apply_colour_transform checks channel counts, run lengths and shapes first, because the loops
 * behind it compute their pointers from those counts alone. It then hands the run to the library
 * or to the staged path, both working in blocks of up to 256 pixels, and last applies the
 * paper-white rule to the finished output. The makers fill in a ColourTransform that running never
 * changes.
 */
#include "render/colour/colour_transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/colour/cmyk_model.h"
#include "render/colour/icc_library.h"

namespace render::colour {

namespace {

constexpr std::size_t kBlock = 256;      // pixels per block of the staged form
constexpr std::size_t kMaxChannels = 5;  // CMYK and alpha

std::uint32_t channels_of(ColorModel model) {
  return imageio::colour_channels(model);
}

// The tests are negated so that a NaN sample fails them and the pixel keeps its converted colour.
// Lab falls through to false, so Lab input never triggers the paper-white rule.
bool is_paper_white(const float* colour, std::uint32_t count, ColorModel model) {
  if (model == ColorModel::Gray || model == ColorModel::Rgb) {
    for (std::uint32_t c = 0; c < count; ++c) {
      if (!(colour[c] >= 0.999999f)) return false;
    }
    return true;
  }
  if (model == ColorModel::Cmyk) {
    for (std::uint32_t c = 0; c < count; ++c) {
      if (!(colour[c] <= 1e-6f)) return false;
    }
    return true;
  }
  return false;
}

float delta_e76(const float* xyz_a, const float* xyz_b) {
  const Lab a = xyz_to_lab({xyz_a[0], xyz_a[1], xyz_a[2]}, kD50White);
  const Lab b = xyz_to_lab({xyz_b[0], xyz_b[1], xyz_b[2]}, kD50White);
  const float dl = a[0] - b[0];
  const float da = a[1] - b[1];
  const float db = a[2] - b[2];
  return std::sqrt(dl * dl + da * da + db * db);
}

// Relies on the caller having matched the library's samples per pixel to the channel counts. A
// sample the library leaves unwritten comes out as 0 in the copied form, but keeps the output's
// old value in the direct form. 600 pixels go as blocks of 256, 256 and 88.
void run_library(const ColourTransform& t, std::span<const float> input, std::span<float> output,
                 std::size_t pixels) {
  if (t.form == TransformForm::Direct) {
    for (std::size_t first = 0; first < pixels; first += kBlock) {
      const std::size_t count = std::min(kBlock, pixels - first);
      cmsDoTransform(t.library->get(), input.data() + first * t.input_channels,
                     output.data() + first * t.output_channels,
                     static_cast<cmsUInt32Number>(count));
    }
    return;
  }
  // Room for 256 × 5 = 1280 floats; the caller's limit of kMaxChannels keeps every block inside
  // it.
  float temporary[kBlock * kMaxChannels];
  for (std::size_t first = 0; first < pixels; first += kBlock) {
    const std::size_t count = std::min(kBlock, pixels - first);
    const std::size_t samples = count * t.output_channels;
    std::fill_n(temporary, samples, 0.0f);
    cmsDoTransform(t.library->get(), input.data() + first * t.input_channels, temporary,
                   static_cast<cmsUInt32Number>(count));
    std::memcpy(output.data() + first * t.output_channels, temporary, samples * sizeof(float));
  }
}

// Each stage rewrites the same pcs buffer in place, so the order of the steps is the conversion
// itself. Failures depend on the endpoints and not on the samples, so a lacking transform shows in
// the first block, before any output is written; a run of no pixels succeeds without that check.
base::Result<void, ColourError> run_staged(const ColourTransform& t, std::span<const float> input,
                                           std::span<float> output, std::size_t pixels) {
  const StagedConversion& s = t.staged;
  const std::uint32_t in_colour = t.input_channels - (t.input_alpha ? 1 : 0);
  const std::uint32_t out_colour = t.output_channels - (t.output_alpha ? 1 : 0);
  float device[kBlock * 4];
  float pcs[kBlock * 3];
  float saved[kBlock * 3];
  float middle[kBlock * 4];
  float result[kBlock * 4];
  bool marked[kBlock];
  for (std::size_t first = 0; first < pixels; first += kBlock) {
    const std::size_t count = std::min(kBlock, pixels - first);
    const float* in = input.data() + first * t.input_channels;
    for (std::size_t px = 0; px < count; ++px) {
      for (std::uint32_t c = 0; c < in_colour; ++c) {
        // Packs the colour channels tightly and leaves alpha out, since endpoints take colour
        // samples only. With the stored Lab scaling, an L of 0.5 becomes 50 and an a of 128/255
        // becomes 0.
        device[px * in_colour + c] =
            in[px * t.input_channels + c] * s.decode_scale[c] + s.decode_offset[c];
      }
    }
    const std::span<float> block_pcs(pcs, count * 3);
    if (auto r =
            endpoint_to_pcs(*s.input, std::span<const float>(device, count * in_colour), block_pcs);
        !r)
      return base::fail(r.error());
    for (std::size_t px = 0; px < count; ++px) s.first.apply(pcs + px * 3);
    // Cleared for each block, because only the difference test sets it while the output loop reads
    // it in every case.
    std::fill_n(marked, count, false);
    if (s.intermediate) {
      const std::uint32_t mid_colour = channels_of(s.intermediate->model);
      // The round trip overwrites pcs, so the values before it are kept for the comparison. They
      // already include `first`, so black-point compensation does not count as a difference.
      std::copy_n(pcs, count * 3, saved);
      const std::span<float> block_middle(middle, count * mid_colour);
      if (auto r = endpoint_from_pcs(*s.intermediate, block_pcs, block_middle); !r)
        return base::fail(r.error());
      if (auto r = endpoint_to_pcs(*s.intermediate, block_middle, block_pcs); !r)
        return base::fail(r.error());
      if (s.difference_test) {
        for (std::size_t px = 0; px < count; ++px) {
          marked[px] = delta_e76(saved + px * 3, pcs + px * 3) > s.threshold;
        }
      }
      // Applied only after a round trip: without an intermediate endpoint `second` has no effect.
      // It follows the test, so it cannot change which pixels are marked.
      for (std::size_t px = 0; px < count; ++px) s.second.apply(pcs + px * 3);
    }
    if (auto r =
            endpoint_from_pcs(*s.output, block_pcs, std::span<float>(result, count * out_colour));
        !r)
      return base::fail(r.error());
    float* out = output.data() + first * t.output_channels;
    for (std::size_t px = 0; px < count; ++px) {
      float* o = out + px * t.output_channels;
      // The replacement covers the colour channels only; a marked pixel gets its alpha like any
      // other, copied from the input or set to 1.
      const float* colour = marked[px] ? s.replacement.data() : result + px * out_colour;
      std::copy_n(colour, out_colour, o);
      if (t.output_alpha)
        o[out_colour] = t.input_alpha ? in[px * t.input_channels + in_colour] : 1.0f;
    }
  }
  return {};
}

// Keeps run_staged inside its stack buffers, which hold 4 colour channels per pixel. Four input
// channels with input_alpha set leave 3 colours, which fits an RGB endpoint but not a CMYK one.
bool staged_shape_fits(const ColourTransform& t) {
  const StagedConversion& s = t.staged;
  if (!s.input || !s.output) return false;
  const std::uint32_t in_colour = t.input_channels - (t.input_alpha ? 1 : 0);
  const std::uint32_t out_colour = t.output_channels - (t.output_alpha ? 1 : 0);
  return channels_of(s.input->model) == in_colour && channels_of(s.output->model) == out_colour;
}

}  // namespace

base::Result<void, ColourError> apply_colour_transform(const ColourTransform& transform,
                                                       std::span<const float> input,
                                                       std::span<float> output) {
  const std::uint32_t in_channels = transform.input_channels;
  const std::uint32_t out_channels = transform.output_channels;
  // Must come before the remainder and division below, which a zero count would break. With alpha,
  // a pixel needs at least one colour sample beside it.
  if (in_channels == 0 || out_channels == 0 || in_channels > kMaxChannels ||
      out_channels > kMaxChannels || (transform.input_alpha && in_channels < 2) ||
      (transform.output_alpha && out_channels < 2))
    return base::fail(ColourError::UnsupportedConversion);
  if (input.size() % in_channels != 0) return base::fail(ColourError::NotWholePixels);
  const std::size_t pixels = input.size() / in_channels;
  // The output must match exactly, not merely be large enough: 6 RGB samples are 2 pixels and need
  // 8 CMYK samples.
  if (output.size() != pixels * out_channels) return base::fail(ColourError::NotWholePixels);
  switch (transform.form) {
    case TransformForm::Direct:
    case TransformForm::Copied:
      // A library transform in another format than 4-byte float reports 0 samples, which fails
      // here because both counts are at least 1.
      if (!transform.library || transform.library->input_samples() != in_channels ||
          transform.library->output_samples() != out_channels)
        return base::fail(ColourError::UnsupportedConversion);
      run_library(transform, input, output, pixels);
      break;
    case TransformForm::Staged:
      if (!staged_shape_fits(transform)) return base::fail(ColourError::UnsupportedConversion);
      if (auto r = run_staged(transform, input, output, pixels); !r) return r;
      break;
  }
  const std::uint32_t in_colour = in_channels - (transform.input_alpha ? 1 : 0);
  const std::uint32_t out_colour = out_channels - (transform.output_alpha ? 1 : 0);
  // Reads the input again after the output is written, so the two runs must not overlap. It also
  // overrides the replacement colour of marked pixels, and it leaves a fifth sample, alpha, as it
  // is.
  if (transform.paper_white && out_colour == 4) {
    for (std::size_t px = 0; px < pixels; ++px) {
      if (is_paper_white(input.data() + px * in_channels, in_colour, *transform.paper_white)) {
        std::fill_n(output.data() + px * out_channels, 4, 0.0f);
      }
    }
  }
  return {};
}

base::Result<ColourTransform, ColourError> make_icc_transform(const ProfileHandle& from,
                                                              const ProfileHandle& to,
                                                              TransformForm form, bool alpha) {
  const auto plain = [](const ProfileHandle& p) {
    return p.source() == ProfileSource::Icc &&
           (p.model() == ColorModel::Gray || p.model() == ColorModel::Rgb);
  };
  // The staged form is refused because this function makes no endpoints for its stages to use.
  if (!plain(from) || !plain(to) || form == TransformForm::Staged)
    return base::fail(ColourError::UnsupportedConversion);
  const auto format = [alpha](ColorModel model) -> cmsUInt32Number {
    if (model == ColorModel::Gray) return alpha ? TYPE_GRAYA_FLT : TYPE_GRAY_FLT;
    return alpha ? TYPE_RGBA_FLT : TYPE_RGB_FLT;
  };
  // Nothing else names the intent here: relative colorimetric with the library's black-point
  // compensation, so that a darker or lighter black of the source still lands on the target's.
  cmsUInt32Number flags = cmsFLAGS_NOCACHE | cmsFLAGS_BLACKPOINTCOMPENSATION;
  // Without this flag the library would skip the extra channel and leave the output's alpha
  // unwritten.
  if (alpha) flags |= cmsFLAGS_COPY_ALPHA;
  cmsHTRANSFORM handle = nullptr;
  {
    // Held only while the transform is created; running it later takes no lock.
    const std::lock_guard lock(icc::library_mutex());
    handle = cmsCreateTransformTHR(icc::context(), from.library_profile(), format(from.model()),
                                   to.library_profile(), format(to.model()),
                                   INTENT_RELATIVE_COLORIMETRIC, flags);
  }
  if (handle == nullptr) return base::fail(ColourError::TransformFailed);
  ColourTransform t;
  t.input_channels = channels_of(from.model()) + (alpha ? 1 : 0);
  t.output_channels = channels_of(to.model()) + (alpha ? 1 : 0);
  t.form = form;
  // From here the shared pointer owns the handle, and the last copy of the transform deletes it.
  t.library = std::make_shared<const IccTransform>(handle);
  t.input_alpha = alpha;
  t.output_alpha = alpha;
  return t;
}

base::Result<ColourTransform, ColourError> make_picture_transform(const ProfileHandle& from,
                                                                  const ProfileHandle& to) {
  // Each side asks only for the direction it runs in: device to connection for the input,
  // connection to device for the output.
  base::Result<ColorEndpoint, ColourError> input = make_endpoint(from, true, false);
  if (!input) return base::fail(input.error());
  base::Result<ColorEndpoint, ColourError> output = make_endpoint(to, false, true);
  if (!output) return base::fail(output.error());
  ColourTransform t;
  t.form = TransformForm::Staged;
  t.input_channels = channels_of(from.model());
  t.output_channels = channels_of(to.model());
  if (from.source() == ProfileSource::Icc && to.source() == ProfileSource::Icc) {
    base::Result<BlackPointCompensation, ColourError> bpc = black_point_compensation(from, to);
    if (!bpc) return base::fail(bpc.error());
    // A negligible map is dropped, so `first` stays exactly neutral and leaves the values as they
    // are.
    if (!bpc->is_negligible()) t.staged.first = *bpc;
  }
  if (from.model() == ColorModel::Lab) {
    // Stored Lab samples arrive as fractions of full scale: L over 0..100, a and b with 128 of
    // 255 as zero, as ICC and PSD store them.
    t.staged.decode_scale = {100.0f, 255.0f, 255.0f, 1.0f};
    t.staged.decode_offset = {0.0f, -128.0f, -128.0f, 0.0f};
  }
  t.staged.input = std::make_shared<const ColorEndpoint>(std::move(*input));
  t.staged.output = std::make_shared<const ColorEndpoint>(std::move(*output));
  // White paper takes no ink, exactly, whatever the table holds near white.
  if (to.model() == ColorModel::Cmyk) t.paper_white = from.model();
  return t;
}

}  // namespace render::colour
