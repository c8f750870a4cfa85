/*
 * Computes SHA-256 through OpenSSL, BLAKE3 through its C library, hex text and a keyed 64-bit
 * SipHash. The streaming hashers take any number of updates, and finish() returns the digest and
 * readies the same object for a new message. The text overloads view their characters as bytes and
 * call the byte versions, so both give equal results. An OpenSSL failure ends the process, except
 * that a context that cannot be allocated throws std::bad_alloc.
 */
#include "base/hash.h"

#include <openssl/evp.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "blake3.h"

namespace base {

namespace {

// OpenSSL only fails these calls for want of memory or a broken provider configuration;
// there is no digest to give then, and going on would hand out a wrong one.
[[noreturn]] void openssl_failed(const char* call) {
  std::fprintf(stderr, "fatal: OpenSSL %s failed for SHA-256\n", call);
  std::abort();
}

const EVP_MD* sha256_method() {
  // Fetched once: EVP_sha256() would look the implementation up again on every init.
  static const EVP_MD* method = [] {
    // The fetched method is kept for the life of the process and never freed, since contexts refer
    // to it; the static's initialisation is run once even when threads race to it.
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    if (md == nullptr) openssl_failed("EVP_MD_fetch");
    return md;
  }();
  return method;
}

void init_sha256(EVP_MD_CTX* context) {
  if (EVP_DigestInit_ex2(context, sha256_method(), nullptr) != 1) {
    openssl_failed("EVP_DigestInit_ex2");
  }
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr) throw std::bad_alloc();
  init_sha256(context_);
}

Sha256::~Sha256() {
  // Freeing null does nothing, so a moved-from hasher is destroyed without a special case.
  EVP_MD_CTX_free(context_);
}

// The source is left with a null context: it may be destroyed or assigned to, but not updated or
// finished.
Sha256::Sha256(Sha256&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept {
  // The old context passes to `other`, whose destructor frees it; a self-move changes nothing.
  std::swap(context_, other.context_);
  return *this;
}

void Sha256::update(std::span<const std::uint8_t> bytes) {
  // An empty span may carry a null pointer, and adding no bytes leaves the digest unchanged.
  if (bytes.empty()) return;
  if (EVP_DigestUpdate(context_, bytes.data(), bytes.size()) != 1) {
    openssl_failed("EVP_DigestUpdate");
  }
}

void Sha256::update(std::string_view bytes) {
  update(as_bytes(bytes));
}

Digest Sha256::finish() {
  Digest digest{};
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context_, digest.data(), &size) != 1 || size != digest.size()) {
    openssl_failed("EVP_DigestFinal_ex");
  }
  // A finalised context takes no more data until it is initialised again.
  init_sha256(context_);
  return digest;
}

// Reaches the private buffer as Blake3's friend and views it as the library's type. The assertion
// stops the build if the hasher outgrows the buffer or needs stricter alignment than 16.
struct Blake3State {
  static_assert(sizeof(blake3_hasher) <= Blake3::kStateBytes && alignof(blake3_hasher) <= 16,
                "Blake3::state_ is too small for this version of the library");
  static blake3_hasher* of(Blake3& b) { return reinterpret_cast<blake3_hasher*>(b.state_.data()); }
};

Blake3::Blake3() {
  blake3_hasher_init(Blake3State::of(*this));
}

void Blake3::update(std::span<const std::uint8_t> bytes) {
  blake3_hasher_update(Blake3State::of(*this), bytes.data(), bytes.size());
}

void Blake3::update(std::string_view bytes) {
  update(as_bytes(bytes));
}

Digest Blake3::finish() {
  Digest digest{};
  blake3_hasher_finalize(Blake3State::of(*this), digest.data(), digest.size());
  // Finalising leaves the hasher's state as it was, so without the reset the next message would
  // continue this one.
  blake3_hasher_reset(Blake3State::of(*this));
  return digest;
}

Digest sha256(std::span<const std::uint8_t> bytes) {
  Digest digest{};
  unsigned int size = 0;
  // The digest length is checked as well as the status, so a short result is never returned as a
  // full one.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, sha256_method(), nullptr) != 1 ||
      size != digest.size()) {
    openssl_failed("EVP_Digest");
  }
  return digest;
}

Digest sha256(std::string_view bytes) {
  return sha256(as_bytes(bytes));
}

Digest blake3(std::span<const std::uint8_t> bytes) {
  Blake3 hasher;
  hasher.update(bytes);
  return hasher.finish();
}

Digest blake3(std::string_view bytes) {
  return blake3(as_bytes(bytes));
}

std::string to_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(bytes.size() * 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // High half first: the byte 0x3c becomes '3' then 'c'.
    text[2 * i] = digits[bytes[i] >> 4];
    text[2 * i + 1] = digits[bytes[i] & 0x0f];
  }
  return text;
}

namespace {

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  // The additions wrap modulo 2^64 by design, and the order of the steps is part of the result.
  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  // Mixes in one message word: into v3 before the round and into v0 after it.
  void compress(std::uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

}  // namespace

std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> bytes) {
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  // Length rounded down to full words: 11 bytes give 8, leaving 3 for the last word.
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    std::uint64_t m = 0;
    // Little-endian words whatever the machine's order.
    for (std::size_t b = 0; b < 8; ++b) m |= std::uint64_t{bytes[i + b]} << (8 * b);
    s.compress(m);
  }
  // The last word: the remaining bytes and the length's low byte on top.
  std::uint64_t last = std::uint64_t{static_cast<std::uint8_t>(bytes.size())} << 56;
  // At most 7 bytes remain, so the highest shift is 48 and the length byte at bit 56 is never
  // touched. With 11 bytes, bytes 8 to 10 fill bits 0 to 23 and the top byte is 11. When the
  // length is a multiple of 8, the last word holds the length byte alone and is still compressed.
  for (std::size_t b = 0; whole + b < bytes.size(); ++b)
    last |= std::uint64_t{bytes[whole + b]} << (8 * b);
  s.compress(last);
  // Marks the end of the input before the finalisation rounds; it must come after the last word
  // and before them.
  s.v2 ^= 0xff;
  for (int r = 0; r < 3; ++r) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  return siphash13(k0, k1, as_bytes(bytes));
}

}  // namespace base
