/*
 * Takes device values into D50-relative XYZ and back, and computes the linear map that joins two
 * blacks there. make_endpoint goes by the handle's source: ICC handles get library transforms,
 * while Lab and generic CMYK endpoints hold none and use the program's own formulas and printing
 * model. The two endpoint conversions switch on that same source. Black points are measured
 * through these conversions and cached in the handle under its own lock, while transforms are
 * created under the library's mutex.
 */
#include "render/colour/connection.h"

#include <algorithm>
#include <cmath>

#include "render/colour/cmyk_model.h"
#include "render/colour/icc_library.h"

namespace render::colour {

namespace {

constexpr std::size_t kBlock = 256;  // pixels per library call through a stack buffer
constexpr float kLabEpsilon = 0.008856452f;
constexpr float kLabKappa = 903.2963f;
// Little CMS carries float ink as 0..100; the program's inks are 0..1.
constexpr float kInkScale = 100.0f;
constexpr float kInverseInkScale = 0.01f;

std::uint32_t channels_of(ColorModel model) {
  return imageio::colour_channels(model);
}

// Lab shares the RGB format here, but make_endpoint refuses Lab for ICC handles before it asks for
// a format.
cmsUInt32Number device_format(ColorModel model) {
  switch (model) {
    case ColorModel::Gray:
      return TYPE_GRAY_FLT;
    case ColorModel::Cmyk:
      return TYPE_CMYK_FLT;
    case ColorModel::Rgb:
    case ColorModel::Lab:
      break;
  }
  return TYPE_RGB_FLT;
}

// Takes no lock itself: make_endpoint holds the library's mutex around the call and turns a null
// result into TransformFailed.
std::shared_ptr<const IccTransform> create(void* from, cmsUInt32Number from_format, void* to,
                                           cmsUInt32Number to_format) {
  // Relative colorimetric: both sides meet at the D50 white. The library's own black-point
  // compensation stays off: the program compensates between the endpoints itself, and the
  // library's would also hide the black point that black_point_y measures through to_pcs.
  // The one-pixel cache is off because it is written on every call, and a transform is run by
  // many threads at once.
  cmsHTRANSFORM t = cmsCreateTransformTHR(icc::context(), from, from_format, to, to_format,
                                          INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  if (t == nullptr) return nullptr;
  return std::make_shared<const IccTransform>(t);
}

// Inverts the CIE Lab formulas: a cube above the threshold and a straight line below it, the two
// meeting at about L = 8. L 100 with a and b at 0 gives fy = 1 and so the D50 white; L 50 gives fy
// = 66/116 ≈ 0.569 and Y ≈ 0.184.
void lab_to_xyz(const float* lab, float* xyz) {
  const float l = lab[0];
  const float fy = (l + 16.0f) / 116.0f;
  const float fx = lab[1] / 500.0f + fy;
  const float fz = fy - lab[2] / 200.0f;
  const float fx3 = fx * fx * fx;
  const float fz3 = fz * fz * fz;
  xyz[0] = 0.9642f * (fx3 > kLabEpsilon ? fx3 : (116.0f * fx - 16.0f) / kLabKappa);
  xyz[1] = l > 8.000001f ? fy * fy * fy : l / kLabKappa;
  xyz[2] = 0.8249f * (fz3 > kLabEpsilon ? fz3 : (116.0f * fz - 16.0f) / kLabKappa);
}

// A NaN fails the first test and comes out as 0.
float clamp01(float x) {
  return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

}  // namespace

IccTransform::IccTransform(void* transform) : transform_(transform) {
  // The pixel loops trust these counts to stay inside their runs.
  const auto samples = [](cmsUInt32Number format) {
    // Any format but 4-byte float counts as 0 samples, which matches no channel count, so the
    // checks before each run refuse the transform. RGB with alpha counts 3 + 1 = 4.
    return T_FLOAT(format) && T_BYTES(format) == 4 ? T_CHANNELS(format) + T_EXTRA(format) : 0;
  };
  input_samples_ = samples(cmsGetTransformInputFormat(transform));
  output_samples_ = samples(cmsGetTransformOutputFormat(transform));
}

IccTransform::~IccTransform() {
  cmsDeleteTransform(transform_);
}

void* xyz_connection_profile() {
  return icc::connection_profile();
}

base::Result<ColorEndpoint, ColourError> make_endpoint(const ProfileHandle& profile,
                                                       bool want_to_pcs, bool want_from_pcs) {
  ColorEndpoint endpoint{profile.source(), nullptr, nullptr, profile.model()};
  // Other sources need no library transform, so the wanted directions are ignored and the endpoint
  // converts both ways.
  if (profile.source() != ProfileSource::Icc) return endpoint;
  if (profile.model() == ColorModel::Lab) return base::fail(ColourError::UnsupportedConversion);
  const cmsUInt32Number format = device_format(profile.model());
  void* connection = xyz_connection_profile();
  // One hold covers both creations. black_point_y arrives here with its handle's black_lock_
  // already held, so code that holds this mutex must not ask for a black point, or the two locks
  // could deadlock.
  const std::lock_guard lock(icc::library_mutex());
  if (want_to_pcs) {
    endpoint.to_pcs = create(profile.library_profile(), format, connection, TYPE_RGB_FLT);
    if (!endpoint.to_pcs) return base::fail(ColourError::TransformFailed);
  }
  if (want_from_pcs) {
    endpoint.from_pcs = create(connection, TYPE_RGB_FLT, profile.library_profile(), format);
    if (!endpoint.from_pcs) return base::fail(ColourError::TransformFailed);
  }
  return endpoint;
}

base::Result<std::size_t, ColourError> endpoint_to_pcs(const ColorEndpoint& endpoint,
                                                       std::span<const float> device,
                                                       std::span<float> pcs) {
  const std::uint32_t channels = channels_of(endpoint.model);
  // The division drops a trailing partial pixel and the shorter run sets the count: 10 RGB floats
  // in and room for 6 out give min(3, 2) = 2 pixels.
  const std::size_t n = std::min(device.size() / channels, pcs.size() / 3);
  switch (endpoint.source) {
    case ProfileSource::Icc: {
      // The library steps through memory by the transform's own format and knows nothing of the
      // spans, so a mismatch here would run past the buffers.
      if (!endpoint.to_pcs || endpoint.to_pcs->input_samples() != channels ||
          endpoint.to_pcs->output_samples() != 3)
        return base::fail(ColourError::UnsupportedConversion);
      float inks[kBlock * 4];
      for (std::size_t first = 0; first < n; first += kBlock) {
        const std::size_t count = std::min(kBlock, n - first);
        const float* in = device.data() + first * channels;
        if (endpoint.model == ColorModel::Cmyk) {
          // The input is read-only, so the inks are scaled in a stack copy: an ink of 0.5 reaches
          // the library as 50.
          for (std::size_t i = 0; i < count * 4; ++i) inks[i] = in[i] * kInkScale;
          in = inks;
        }
        cmsDoTransform(endpoint.to_pcs->get(), in, pcs.data() + first * 3,
                       static_cast<cmsUInt32Number>(count));
      }
      return n;
    }
    case ProfileSource::Lab:
      for (std::size_t px = 0; px < n; ++px)
        lab_to_xyz(device.data() + px * 3, pcs.data() + px * 3);
      return n;
    case ProfileSource::GenericCmyk:
      return cmyk_to_pcs(device.first(n * 4), pcs.first(n * 3));
  }
  return base::fail(ColourError::UnsupportedConversion);
}

base::Result<std::size_t, ColourError> endpoint_from_pcs(const ColorEndpoint& endpoint,
                                                         std::span<const float> pcs,
                                                         std::span<float> device) {
  const std::uint32_t channels = channels_of(endpoint.model);
  const std::size_t n = std::min(pcs.size() / 3, device.size() / channels);
  switch (endpoint.source) {
    case ProfileSource::Icc: {
      if (!endpoint.from_pcs || endpoint.from_pcs->input_samples() != 3 ||
          endpoint.from_pcs->output_samples() != channels)
        return base::fail(ColourError::UnsupportedConversion);
      float clamped[kBlock * 3];
      for (std::size_t first = 0; first < n; first += kBlock) {
        const std::size_t count = std::min(kBlock, n - first);
        const float* in = pcs.data() + first * 3;
        // Only ICC endpoints clamp; the Lab and generic CMYK cases below pass the connection
        // values on unclamped.
        for (std::size_t i = 0; i < count * 3; ++i) clamped[i] = clamp01(in[i]);
        float* out = device.data() + first * channels;
        cmsDoTransform(endpoint.from_pcs->get(), clamped, out, static_cast<cmsUInt32Number>(count));
        if (endpoint.model == ColorModel::Cmyk) {
          // The output run is writable, so the ink scale is undone in place: 50 becomes 0.5.
          for (std::size_t i = 0; i < count * 4; ++i) out[i] *= kInverseInkScale;
        }
      }
      return n;
    }
    case ProfileSource::Lab:
      for (std::size_t px = 0; px < n; ++px) {
        const float* in = pcs.data() + px * 3;
        const Lab lab = xyz_to_lab({in[0], in[1], in[2]}, kD50White);
        std::copy(lab.begin(), lab.end(), device.data() + px * 3);
      }
      return n;
    case ProfileSource::GenericCmyk:
      return pcs_to_cmyk(pcs.first(n * 3), device.first(n * 4));
  }
  return base::fail(ColourError::UnsupportedConversion);
}

bool ScaleOffset::is_neutral() const {
  return scale == std::array<float, 3>{1.0f, 1.0f, 1.0f} &&
         offset == std::array<float, 3>{0.0f, 0.0f, 0.0f};
}

bool ScaleOffset::is_negligible() const {
  for (std::size_t c = 0; c < 3; ++c) {
    // The comparisons are negated so that a NaN scale or offset does not pass as negligible.
    if (!(std::fabs(scale[c] - 1.0f) <= 0.000001f) || !(std::fabs(offset[c]) <= 1e-7f))
      return false;
  }
  return true;
}

base::Result<float, ColourError> black_point_y(const ProfileHandle& profile) {
  if (profile.model() == ColorModel::Lab) return 0.0f;
  // The computation runs under the lock, so concurrent first callers compute it once.
  const std::lock_guard lock(profile.black_lock_);
  if (profile.black_y_) return *profile.black_y_;
  const bool cmyk = profile.model() == ColorModel::Cmyk;
  // Only CMYK makes the round trip below, so only it needs the way out of the connection space
  // too.
  base::Result<ColorEndpoint, ColourError> endpoint = make_endpoint(profile, true, cmyk);
  if (!endpoint) return base::fail(endpoint.error());
  float xyz[3] = {0.0f, 0.0f, 0.0f};
  if (profile.model() == ColorModel::Gray || profile.model() == ColorModel::Rgb) {
    // Zero in every channel is the black of grey and RGB devices; the span is cut to one sample
    // for grey.
    const float device[3] = {0.0f, 0.0f, 0.0f};
    auto r = endpoint_to_pcs(*endpoint,
                             std::span<const float>(device, channels_of(profile.model())), xyz);
    if (!r) return base::fail(r.error());
  } else {
    // The darkest colour the device reproduces: connection black out to the device and back.
    const float black[3] = {0.0f, 0.0f, 0.0f};
    float device[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    auto out = endpoint_from_pcs(*endpoint, black, device);
    if (!out) return base::fail(out.error());
    auto back = endpoint_to_pcs(*endpoint,
                                std::span<const float>(device, channels_of(profile.model())), xyz);
    if (!back) return base::fail(back.error());
  }
  // Turns a negative or NaN Y into 0. The cache is filled only here, after the conversions
  // succeeded, so a failed call is tried afresh next time.
  const float y = xyz[1] > 0.0f ? xyz[1] : 0.0f;
  profile.black_y_ = y;
  return y;
}

// For blacks a = 0.01 and b = 0, Y gets scale −1 / −0.99 ≈ 1.0101 and offset ≈ −0.0101: 0.01 then
// maps to 0, and 1 stays 1.
BlackPointCompensation compensation_between(float a, float b) {
  BlackPointCompensation bpc;
  if (std::fabs(a - b) < 0.0001f) return bpc;
  // X and Z as Y, scaled by the D50 white, so that the neutral black (wx a, a, wz a) lands on
  // (wx b, b, wz b) and the white (wx, 1, wz) stays.
  const std::array<float, 3> white = {0.9642f, 1.0f, 0.8249f};
  for (std::size_t c = 0; c < 3; ++c) {
    const float w = white[c];
    if (c == 1) {
      const float d = a - 1.0f;
      // A source black at Y = 1 would coincide with the white and divide by zero; the channel then
      // stays neutral.
      if (std::fabs(d) >= 1e-9f) {
        bpc.scale[c] = (b - 1.0f) / d;
        bpc.offset[c] = -(b - a) / d;
      }
      continue;
    }
    // The same map as for Y with the white's factor carried along: the scale is equal and the
    // offset is w times Y's. In the example above, X gets 0.9642 × −0.0101 ≈ −0.0097.
    const float d = w * a - w;
    if (std::fabs(d) >= 1e-9f) {
      bpc.scale[c] = (w * b - w) / d;
      bpc.offset[c] = ((w * b - w * a) * -w) / d;
    }
  }
  return bpc;
}

base::Result<BlackPointCompensation, ColourError> black_point_compensation(
    const ProfileHandle& source, const ProfileHandle& destination) {
  // Each call releases its handle's lock before the next begins, so the same handle may stand on
  // both sides, and two threads converting in opposite directions cannot block each other for
  // good.
  base::Result<float, ColourError> a = black_point_y(source);
  if (!a) return base::fail(a.error());
  base::Result<float, ColourError> b = black_point_y(destination);
  if (!b) return base::fail(b.error());
  return compensation_between(*a, *b);
}

}  // namespace render::colour
