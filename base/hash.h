// Cryptographic hashes: SHA-256 (OpenSSL EVP) and BLAKE3 (the reference C implementation),
// each streaming and one-shot, lower-case hex text of a digest, and the keyed 64-bit
// SipHash-1-3 for cache keys.
// A hasher is used by one thread at a time; the one-shot functions may run anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace base {

// Both hashes give 32 bytes.
using Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&& other) noexcept;
  Sha256& operator=(Sha256&& other) noexcept;
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::span<const std::uint8_t> bytes);
  void update(std::string_view bytes);
  // The digest of everything given since construction or the last finish; then starts over.
  Digest finish();

 private:
  evp_md_ctx_st* context_;
};

class Blake3 {
 public:
  Blake3();

  void update(std::span<const std::uint8_t> bytes);
  void update(std::string_view bytes);
  // The digest of everything given since construction or the last finish; then starts over.
  Digest finish();

 private:
  // The library's hasher state, kept here so that callers need not see its header.
  static constexpr std::size_t kStateBytes = 1920;
  friend struct Blake3State;
  alignas(16) std::array<std::byte, kStateBytes> state_;
};

Digest sha256(std::span<const std::uint8_t> bytes);
Digest sha256(std::string_view bytes);
Digest blake3(std::span<const std::uint8_t> bytes);
Digest blake3(std::string_view bytes);

// Two lower-case hex digits per byte, in order.
std::string to_hex(std::span<const std::uint8_t> bytes);

// SipHash-1-3 (one compression round, three finalisation rounds) of `bytes` under the key
// (k0, k1), as a little-endian 64-bit word. With both keys zero it is the value Python 3.11
// gives for bytes under PYTHONHASHSEED=0 (taken unsigned, before Python maps -1 to -2 and
// the empty string to 0).
std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes);
std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);

}  // namespace base
