#include "base/hash.h"

#include <openssl/evp.h>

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
  EVP_MD_CTX_free(context_);
}

Sha256::Sha256(Sha256&& other) noexcept : context_(std::exchange(other.context_, nullptr)) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept {
  std::swap(context_, other.context_);
  return *this;
}

void Sha256::update(std::span<const std::uint8_t> bytes) {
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
  init_sha256(context_);
  return digest;
}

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
  blake3_hasher_reset(Blake3State::of(*this));
  return digest;
}

Digest sha256(std::span<const std::uint8_t> bytes) {
  Digest digest{};
  unsigned int size = 0;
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
    text[2 * i] = digits[bytes[i] >> 4];
    text[2 * i + 1] = digits[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace base
