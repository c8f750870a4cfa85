// NeuQuant colour quantisation (A. Dekker, "Kohonen neural networks for optimal colour
// quantization", 1994): a one-dimensional self-organising map of `colours` neurons learns the
// picture's colours, then each pixel takes its nearest neuron. Integer arithmetic throughout, so
// the palette is the same on every machine. The learning visits every pixel once, in an order
// that strides through the picture by a prime; the mapping runs on the worker pool.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "imageio/detail/contract.h"
#include "imageio/detail/export_codecs.h"

namespace imageio::detail {

namespace {

constexpr int kCycles = 100;       // learning cycles
constexpr int kNetBiasShift = 4;   // colour values are kept ×16
constexpr int kIntBiasShift = 16;  // frequencies and biases are fixed-point ×65536
constexpr int kIntBias = 1 << kIntBiasShift;
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
constexpr int kBeta = kIntBias >> kBetaShift;  // 1/1024
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusDecrease = 30;  // the radius shrinks by 1/30 each cycle
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;
constexpr int kRadBiasShift = 8;
constexpr int kRadBias = 1 << kRadBiasShift;
constexpr int kAlphaRadBias = 1 << (kAlphaBiasShift + kRadBiasShift);
// Strides through the picture; the first that does not divide its length is used.
constexpr std::array<int, 4> kPrimes = {499, 491, 487, 503};

class Network {
 public:
  explicit Network(int size)
      : size_(size),
        neurons_(std::size_t(size)),
        bias_(std::size_t(size)),
        freq_(std::size_t(size)) {
    for (int i = 0; i < size; ++i) {
      const int v = (i << (kNetBiasShift + 8)) / size;
      neurons_[std::size_t(i)] = {v, v, v, i};
      freq_[std::size_t(i)] = kIntBias / size;
      bias_[std::size_t(i)] = 0;
    }
  }

  void learn(std::span<const std::uint8_t> rgb) {
    const std::size_t pixels = rgb.size() / 3;
    if (pixels == 0) return;
    const int alpha_decrease = 30;  // 30 + (sampling factor − 1) / 3, factor 1
    const std::size_t samples = pixels;
    std::size_t delta = samples / kCycles;
    if (delta == 0) delta = 1;
    int alpha = kInitAlpha;
    int radius = (size_ >> 3) << kRadiusBiasShift;
    int rad = radius >> kRadiusBiasShift;
    if (rad <= 1) rad = 0;
    std::vector<int> radpower(std::size_t(std::max(size_ >> 3, 1)));
    set_radpower(radpower, rad, alpha);

    std::size_t step = std::size_t(kPrimes[3]);
    for (int prime : kPrimes) {
      if ((rgb.size() % std::size_t(prime)) != 0) {
        step = std::size_t(prime);
        break;
      }
    }
    step %= pixels;
    std::size_t at = 0;
    for (std::size_t i = 0; i < samples;) {
      const std::uint8_t* p = rgb.data() + at * 3;
      const int c0 = p[0] << kNetBiasShift, c1 = p[1] << kNetBiasShift, c2 = p[2] << kNetBiasShift;
      const int j = contest(c0, c1, c2);
      alter_single(alpha, j, c0, c1, c2);
      if (rad != 0) alter_neighbours(radpower, rad, j, c0, c1, c2);
      at += step;
      if (at >= pixels) at -= pixels;
      ++i;
      if (i % delta == 0) {
        alpha -= alpha / alpha_decrease;
        radius -= radius / kRadiusDecrease;
        rad = radius >> kRadiusBiasShift;
        if (rad <= 1) rad = 0;
        set_radpower(radpower, rad, alpha);
      }
    }
  }

  // Back to 8-bit colours, then sorted by the middle channel with an index over it.
  void build_index() {
    for (auto& n : neurons_) {
      for (int c = 0; c < 3; ++c)
        n[std::size_t(c)] = std::clamp(n[std::size_t(c)] >> kNetBiasShift, 0, 255);
    }
    int previous = 0;
    int start = 0;
    const int last = size_ - 1;
    for (int i = 0; i < size_; ++i) {
      int smallest = i;
      int value = neurons_[std::size_t(i)][1];
      for (int j = i + 1; j < size_; ++j) {
        if (neurons_[std::size_t(j)][1] < value) {
          smallest = j;
          value = neurons_[std::size_t(j)][1];
        }
      }
      if (smallest != i) std::swap(neurons_[std::size_t(i)], neurons_[std::size_t(smallest)]);
      if (value != previous) {
        index_[std::size_t(previous)] = (start + i) >> 1;
        for (int j = previous + 1; j < value; ++j) index_[std::size_t(j)] = i;
        previous = value;
        start = i;
      }
    }
    index_[std::size_t(previous)] = (start + last) >> 1;
    for (int j = previous + 1; j < 256; ++j) index_[std::size_t(j)] = last;
  }

  // The neuron nearest to a colour (sum of absolute differences), searched outwards from the
  // index entry of its middle channel.
  int nearest(int c0, int c1, int c2) const {
    int best_distance = 1000;
    int best = -1;
    int i = index_[std::size_t(c1)];
    int j = i - 1;
    while (i < size_ || j >= 0) {
      if (i < size_) {
        const auto& n = neurons_[std::size_t(i)];
        int d = n[1] - c1;
        if (d >= best_distance) {
          i = size_;
        } else {
          ++i;
          d = std::abs(d) + std::abs(n[0] - c0);
          if (d < best_distance) {
            d += std::abs(n[2] - c2);
            if (d < best_distance) {
              best_distance = d;
              best = n[3];
            }
          }
        }
      }
      if (j >= 0) {
        const auto& n = neurons_[std::size_t(j)];
        int d = c1 - n[1];
        if (d >= best_distance) {
          j = -1;
        } else {
          --j;
          d = std::abs(d) + std::abs(n[0] - c0);
          if (d < best_distance) {
            d += std::abs(n[2] - c2);
            if (d < best_distance) {
              best_distance = d;
              best = n[3];
            }
          }
        }
      }
    }
    return best;
  }

  // Palette entry k is the neuron that was k before sorting.
  std::vector<std::uint8_t> palette() const {
    std::vector<std::uint8_t> out(std::size_t(size_) * 3);
    for (const auto& n : neurons_) {
      for (int c = 0; c < 3; ++c)
        out[std::size_t(n[3]) * 3 + std::size_t(c)] = static_cast<std::uint8_t>(n[std::size_t(c)]);
    }
    return out;
  }

 private:
  static void set_radpower(std::vector<int>& radpower, int rad, int alpha) {
    for (int i = 0; i < rad; ++i)
      radpower[std::size_t(i)] = alpha * (((rad * rad - i * i) * kRadBias) / (rad * rad));
  }

  // The nearest neuron by plain distance gains frequency; the one returned is the nearest once
  // each neuron's bias against frequent winning is counted, so that every neuron gets used.
  int contest(int c0, int c1, int c2) {
    int best_distance = INT32_MAX, best_biased_distance = INT32_MAX;
    int best = -1, best_biased = -1;
    for (int i = 0; i < size_; ++i) {
      const auto& n = neurons_[std::size_t(i)];
      const int d = std::abs(n[0] - c0) + std::abs(n[1] - c1) + std::abs(n[2] - c2);
      if (d < best_distance) {
        best_distance = d;
        best = i;
      }
      const int biased = d - (bias_[std::size_t(i)] >> (kIntBiasShift - kNetBiasShift));
      if (biased < best_biased_distance) {
        best_biased_distance = biased;
        best_biased = i;
      }
      const int beta_freq = freq_[std::size_t(i)] >> kBetaShift;
      freq_[std::size_t(i)] -= beta_freq;
      bias_[std::size_t(i)] += beta_freq << kGammaShift;
    }
    freq_[std::size_t(best)] += kBeta;
    bias_[std::size_t(best)] -= kBetaGamma;
    return best_biased;
  }

  void alter_single(int alpha, int i, int c0, int c1, int c2) {
    auto& n = neurons_[std::size_t(i)];
    n[0] -= (alpha * (n[0] - c0)) / kInitAlpha;
    n[1] -= (alpha * (n[1] - c1)) / kInitAlpha;
    n[2] -= (alpha * (n[2] - c2)) / kInitAlpha;
  }

  void alter_neighbours(const std::vector<int>& radpower, int rad, int i, int c0, int c1, int c2) {
    const int lo = std::max(i - rad, -1);
    const int hi = std::min(i + rad, size_);
    int j = i + 1, k = i - 1, m = 0;
    while (j < hi || k > lo) {
      const int a = radpower[std::size_t(++m)];
      if (j < hi) {
        auto& n = neurons_[std::size_t(j++)];
        n[0] -= (a * (n[0] - c0)) / kAlphaRadBias;
        n[1] -= (a * (n[1] - c1)) / kAlphaRadBias;
        n[2] -= (a * (n[2] - c2)) / kAlphaRadBias;
      }
      if (k > lo) {
        auto& n = neurons_[std::size_t(k--)];
        n[0] -= (a * (n[0] - c0)) / kAlphaRadBias;
        n[1] -= (a * (n[1] - c1)) / kAlphaRadBias;
        n[2] -= (a * (n[2] - c2)) / kAlphaRadBias;
      }
    }
  }

  int size_;
  std::vector<std::array<int, 4>> neurons_;  // three colour values, then the original index
  std::vector<int> bias_;
  std::vector<int> freq_;
  std::array<int, 256> index_{};
};

}  // namespace

std::vector<std::uint8_t> neuquant(std::span<const std::uint8_t> rgb, int colours,
                                   std::span<std::uint8_t> indices) {
  expects(colours >= 2 && colours <= 256, "NeuQuant palette of 2 to 256 colours");
  expects(indices.size() == rgb.size() / 3, "one index per pixel");
  Network network(colours);
  network.learn(rgb);
  network.build_index();
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, indices.size(), 1 << 14),
                    [&](const tbb::blocked_range<std::size_t>& r) {
                      for (std::size_t i = r.begin(); i != r.end(); ++i) {
                        const std::uint8_t* p = rgb.data() + i * 3;
                        indices[i] = static_cast<std::uint8_t>(network.nearest(p[0], p[1], p[2]));
                      }
                    });
  return network.palette();
}

}  // namespace imageio::detail
