// The update check's configuration and its signed update document: where to ask, which keys
// to trust, how the answer is read, verified and turned into an offer, and the fetch itself.
// No Qt and no UI state: the fetch is a blocking call for a background thread and reads only
// the installed application descriptor.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace shell::update {

// This build's version and the platform key its offers are filed under.
inline constexpr std::string_view kVersionText = "1.2.1";
inline constexpr std::string_view kPlatformKey = "linux-x86_64";
// The signing context of builds that set none; signers use the same bytes.
inline constexpr std::string_view kDefaultSigningContext = "zorv-photo update manifest v1:";
// The largest document body read; one byte more is "too large".
inline constexpr std::size_t kMaxDocumentBytes = 65536;
inline constexpr std::uint32_t kManifestFormat = 1;
inline constexpr std::int64_t kMaxAssetSize = std::int64_t{1} << 31;

struct TrustedKey {
  std::string id;
  std::array<std::uint8_t, 32> key{};
  bool operator==(const TrustedKey&) const = default;
};

struct UpdateConfig {
  std::string source;
  std::vector<TrustedKey> keys;   // at least one, in the order of the key list
  std::string context;            // put before the manifest bytes when signing
  bool allow_local_http = false;  // plain HTTP on this machine; update_config never sets it
};

// From the installed descriptor's update_source, update_keys and update_context; none without
// a source or with an unusable key list (whose message goes nowhere). Built anew each call.
std::optional<UpdateConfig> update_config();
bool updates_configured();

// One key per line ("<key id>:<base64 key>"); blank lines and lines beginning with "#" are
// skipped. Fails with the first bad line's message, or "no update keys".
base::Result<std::vector<TrustedKey>, std::string> parse_trusted_keys(std::string_view text);

// "https://" and more, or with `allow_local_http` "http://127.0.0.1" followed by ":" or "/",
// or "http://localhost:". Bytes, case-sensitive.
bool url_allowed(bool allow_local_http, std::string_view url);

struct Version {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;
  auto operator<=>(const Version&) const = default;
};
// MAJOR.MINOR.PATCH, each 1 to 9 digits without a leading zero; anything else is none.
std::optional<Version> parse_version(std::string_view text);
// "1.10.0"
std::string version_text(const Version& v);
inline constexpr Version kThisVersion{1, 2, 1};

// The update document as it arrives: the base64 manifest, the signing key's id and the
// base64 signature.
struct Envelope {
  std::string manifest;
  std::string key;
  std::string signature;
};

struct Asset {
  std::string url;
  std::string sha256;
  std::int64_t size = 0;
};

struct Manifest {
  std::uint32_t format = 0;
  std::string product;
  std::string version;
  std::optional<std::string> notes;
  std::map<std::string, Asset> files;  // by platform key, in byte order
};

struct UpdateOffer {
  Version version;
  std::string url;
  std::string sha256;
  std::int64_t size = 0;
  std::optional<std::string> notes;
  bool operator==(const UpdateOffer&) const = default;
};

// The failures of signed downloads, tags in this order. The update check produces all but
// SizeMismatch, ChecksumMismatch, File and Cancelled.
enum class UpdateErrorKind : std::uint16_t {
  Unreadable,
  UnknownKey,
  BadSignature,
  OtherProduct,
  NotHttps,
  SizeMismatch,
  ChecksumMismatch,
  Status,
  Network,
  File,
  Cancelled,
};

struct UpdateError {
  UpdateErrorKind kind = UpdateErrorKind::Unreadable;
  std::string text;          // Unreadable, Network, File
  std::uint16_t status = 0;  // Status

  static UpdateError unreadable(std::string text) {
    return {UpdateErrorKind::Unreadable, std::move(text)};
  }
  static UpdateError network(std::string text) {
    return {UpdateErrorKind::Network, std::move(text)};
  }
  static UpdateError file(std::string text) { return {UpdateErrorKind::File, std::move(text)}; }
  static UpdateError http_status(std::uint16_t code) { return {UpdateErrorKind::Status, {}, code}; }
  static UpdateError of(UpdateErrorKind kind) { return {kind, {}}; }

  // The fixed text of the kind, then the payload.
  std::string message() const;
  bool operator==(const UpdateError&) const = default;
};

// A fetch's outcome: an offer, none when this version is up to date, or the failure.
using FetchOutcome = base::Result<std::optional<UpdateOffer>, UpdateError>;

// The descriptor's product, "/1.2.1 (", the platform key and ")".
std::string update_user_agent();

// Everything after the transport: the body (at most kMaxDocumentBytes, else "too large") is
// read as an envelope, its signature verified over context and manifest bytes, and only then
// is the manifest read and checked.
FetchOutcome read_update_document(std::string_view body, const UpdateConfig& config);

// One GET of the source (Accept: application/json, Cache-Control: no-cache), then
// read_update_document. Blocking; logs nothing, keeps nothing.
FetchOutcome fetch_update_manifest(UpdateConfig config);

}  // namespace shell::update
