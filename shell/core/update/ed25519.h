// Ed25519 verification as the update check needs it: OpenSSL's RFC 8032 verifier, with the
// checks it leaves out done here first, so that a key or signature made of a small-order point
// or a non-reduced scalar is refused however the library treats it.
#pragma once

#include <cstdint>
#include <span>

namespace shell::update {

// 32 bytes that decode to a curve point (y below the field prime, x recoverable) which is not
// of small order.
bool usable_ed25519_key(std::span<const std::uint8_t, 32> key);

// The signature's R is no small-order point, its s is below the group order, the key is
// usable, and OpenSSL verifies `message` against it.
bool verify_ed25519_strict(std::span<const std::uint8_t, 32> key,
                           std::span<const std::uint8_t> message,
                           std::span<const std::uint8_t, 64> signature);

}  // namespace shell::update
