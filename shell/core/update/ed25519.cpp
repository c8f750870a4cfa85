#include "shell/core/update/ed25519.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace shell::update {

namespace {

struct BnDeleter {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
struct CtxDeleter {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnDeleter>;

Bn bn() {
  return Bn(BN_new());
}

// A 32-byte little-endian number.
Bn from_le(std::span<const std::uint8_t, 32> bytes) {
  return Bn(BN_lebin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

Bn from_dec(const char* text) {
  BIGNUM* out = nullptr;
  BN_dec2bn(&out, text);
  return Bn(out);
}

// The field, the curve constant and the group order of edwards25519, as decimal texts so
// that no byte order is involved.
constexpr const char* kPrime =
    "57896044618658097711785492504343953926634992332820282019728792003956564819949";
constexpr const char* kCurveD =
    "37095705934669439343138083508754565189542113879843219016388785533085940283555";
constexpr const char* kOrder =
    "7237005577332262213973186563042994240857116359379907606001950938285454250989";

// Affine arithmetic on -x^2 + y^2 = 1 + d x^2 y^2 modulo p. The addition law is complete on
// this curve (d is not a square), so no denominator is zero for points on it.
class Curve {
 public:
  Curve() : p_(from_dec(kPrime)), d_(from_dec(kCurveD)), ctx_(BN_CTX_new()) {}

  struct Point {
    Bn x;
    Bn y;
  };

  bool ok() const { return p_ && d_ && ctx_; }

  // RFC 8032's decoding: y below p, x from x^2 = (y^2 - 1) / (d y^2 + 1), the sign bit
  // choosing between x and -x, and no "negative" zero.
  std::optional<Point> decode(std::span<const std::uint8_t, 32> encoded) {
    std::array<std::uint8_t, 32> ybytes{};
    std::copy(encoded.begin(), encoded.end(), ybytes.begin());
    const bool sign = (ybytes[31] & 0x80) != 0;
    ybytes[31] &= 0x7f;
    Bn y = from_le(ybytes);
    if (!y || BN_cmp(y.get(), p_.get()) >= 0) return std::nullopt;
    Bn y2 = bn(), u = bn(), v = bn(), vinv = bn(), x2 = bn(), one = bn();
    if (!y2 || !u || !v || !vinv || !x2 || !one || !BN_one(one.get())) return std::nullopt;
    if (!BN_mod_sqr(y2.get(), y.get(), p_.get(), ctx_.get()) ||
        !BN_mod_sub(u.get(), y2.get(), one.get(), p_.get(), ctx_.get()) ||
        !BN_mod_mul(v.get(), d_.get(), y2.get(), p_.get(), ctx_.get()) ||
        !BN_mod_add(v.get(), v.get(), one.get(), p_.get(), ctx_.get()) ||
        BN_mod_inverse(vinv.get(), v.get(), p_.get(), ctx_.get()) == nullptr ||
        !BN_mod_mul(x2.get(), u.get(), vinv.get(), p_.get(), ctx_.get())) {
      return std::nullopt;
    }
    Bn x(BN_mod_sqrt(nullptr, x2.get(), p_.get(), ctx_.get()));
    if (!x) return std::nullopt;  // x^2 has no root: not a point
    // BN_mod_sqrt may hand back a root without checking it for some inputs; square it again.
    Bn check = bn();
    if (!check || !BN_mod_sqr(check.get(), x.get(), p_.get(), ctx_.get()) ||
        BN_cmp(check.get(), x2.get()) != 0) {
      return std::nullopt;
    }
    if (BN_is_zero(x.get())) {
      if (sign) return std::nullopt;
    } else if ((BN_is_odd(x.get()) != 0) != sign) {
      if (!BN_sub(x.get(), p_.get(), x.get())) return std::nullopt;
    }
    return Point{std::move(x), std::move(y)};
  }

  // a + b by the unified addition law.
  std::optional<Point> add(const Point& a, const Point& b) {
    Bn x1y2 = bn(), y1x2 = bn(), x1x2 = bn(), y1y2 = bn(), dxy = bn(), one = bn();
    Bn num_x = bn(), num_y = bn(), den_x = bn(), den_y = bn(), inv = bn();
    if (!x1y2 || !y1x2 || !x1x2 || !y1y2 || !dxy || !one || !num_x || !num_y || !den_x || !den_y ||
        !inv || !BN_one(one.get())) {
      return std::nullopt;
    }
    BN_CTX* c = ctx_.get();
    const BIGNUM* p = p_.get();
    if (!BN_mod_mul(x1y2.get(), a.x.get(), b.y.get(), p, c) ||
        !BN_mod_mul(y1x2.get(), a.y.get(), b.x.get(), p, c) ||
        !BN_mod_mul(x1x2.get(), a.x.get(), b.x.get(), p, c) ||
        !BN_mod_mul(y1y2.get(), a.y.get(), b.y.get(), p, c) ||
        !BN_mod_mul(dxy.get(), d_.get(), x1x2.get(), p, c) ||
        !BN_mod_mul(dxy.get(), dxy.get(), y1y2.get(), p, c) ||
        !BN_mod_add(num_x.get(), x1y2.get(), y1x2.get(), p, c) ||
        // a = -1: y1 y2 - a x1 x2 = y1 y2 + x1 x2
        !BN_mod_add(num_y.get(), y1y2.get(), x1x2.get(), p, c) ||
        !BN_mod_add(den_x.get(), one.get(), dxy.get(), p, c) ||
        !BN_mod_sub(den_y.get(), one.get(), dxy.get(), p, c)) {
      return std::nullopt;
    }
    Point out{bn(), bn()};
    if (!out.x || !out.y || BN_mod_inverse(inv.get(), den_x.get(), p, c) == nullptr ||
        !BN_mod_mul(out.x.get(), num_x.get(), inv.get(), p, c) ||
        BN_mod_inverse(inv.get(), den_y.get(), p, c) == nullptr ||
        !BN_mod_mul(out.y.get(), num_y.get(), inv.get(), p, c)) {
      return std::nullopt;
    }
    return out;
  }

  // Whether 8 P is the identity (0, 1): P lies in the small subgroup of the cofactor.
  // Also true when the arithmetic fails, so that a failure never passes a point.
  bool small_order(const Point& point) {
    Point q{Bn(BN_dup(point.x.get())), Bn(BN_dup(point.y.get()))};
    if (!q.x || !q.y) return true;
    for (int i = 0; i < 3; ++i) {
      auto doubled = add(q, q);
      if (!doubled) return true;
      q = std::move(*doubled);
    }
    return BN_is_zero(q.x.get()) && BN_is_one(q.y.get());
  }

 private:
  Bn p_;
  Bn d_;
  std::unique_ptr<BN_CTX, CtxDeleter> ctx_;
};

bool usable_point(Curve& curve, std::span<const std::uint8_t, 32> encoded) {
  if (!curve.ok()) return false;
  const auto point = curve.decode(encoded);
  return point && !curve.small_order(*point);
}

// s (the signature's second half, little-endian) below the group order L.
bool scalar_reduced(std::span<const std::uint8_t, 32> s) {
  const Bn value = from_le(s);
  const Bn order = from_dec(kOrder);
  return value && order && BN_cmp(value.get(), order.get()) < 0;
}

}  // namespace

bool usable_ed25519_key(std::span<const std::uint8_t, 32> key) {
  Curve curve;
  return usable_point(curve, key);
}

bool verify_ed25519_strict(std::span<const std::uint8_t, 32> key,
                           std::span<const std::uint8_t> message,
                           std::span<const std::uint8_t, 64> signature) {
  Curve curve;
  if (!usable_point(curve, key)) return false;
  if (!usable_point(curve, signature.first<32>())) return false;
  if (!scalar_reduced(signature.last<32>())) return false;

  std::unique_ptr<EVP_PKEY, PkeyDeleter> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()));
  if (!pkey) return false;
  std::unique_ptr<EVP_MD_CTX, MdDeleter> md(EVP_MD_CTX_new());
  if (!md || EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) {
    return false;
  }
  return EVP_DigestVerify(md.get(), signature.data(), signature.size(), message.data(),
                          message.size()) == 1;
}

}  // namespace shell::update
