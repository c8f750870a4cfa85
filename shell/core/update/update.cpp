/*
 * Turns a signed update document from the network into an optional offer of a newer build. The
 * installed descriptor supplies the source, keys and signing context as an UpdateConfig; the fetch
 * does one GET into a capped buffer and hands the body to read_update_document. That function
 * reads the outer envelope, verifies the signature over the decoded manifest, and only then parses
 * the manifest and checks its fields. JSON faults travel as ReadError values with a position and
 * become UpdateError text at that last stage. Nothing is kept between calls, so each check starts
 * again from the descriptor.
 */
#include "shell/core/update/update.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <span>
#include <utility>

#include "base/base64.h"
#include "base/json/reader.h"
#include "base/utf8.h"
#include "doc/models/download_client.h"
#include "shell/core/app.h"
#include "shell/core/update/ed25519.h"

namespace shell::update {

namespace {

using base::json::ErrorKind;
using base::json::Event;
using base::json::Reader;
using base::json::ReadError;
using base::json::Token;
// Result type of the JSON helpers below; read_update_document turns its error into an Unreadable
// message.
template <class T>
using Read = base::Result<T, ReadError>;

// The bytes of a descriptor text function; empty without one.
std::string call_or_empty(std::string (*f)()) {
  return f != nullptr ? f() : std::string();
}

}  // namespace

// A null update_context selects the default context, while a function that returns an empty string
// is taken at its word and leaves the manifest bytes without a prefix.
std::optional<UpdateConfig> update_config() {
  const AppInfo& info = app();
  std::string source = call_or_empty(info.update_source);
  if (source.empty()) return std::nullopt;
  // One bad line fails the whole list, so a single mistyped key turns updates off rather than
  // dropping just that key.
  auto keys = parse_trusted_keys(call_or_empty(info.update_keys));
  if (!keys) return std::nullopt;
  std::string context =
      info.update_context != nullptr ? info.update_context() : std::string(kDefaultSigningContext);
  return UpdateConfig{std::move(source), std::move(*keys), std::move(context), false};
}

// Builds and discards a whole configuration, key parsing included, so the answer agrees with what
// update_config would give at that moment.
bool updates_configured() {
  return update_config().has_value();
}

base::Result<std::vector<TrustedKey>, std::string> parse_trusted_keys(std::string_view text) {
  std::vector<TrustedKey> keys;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a newline the rest of the text is the last line, and emptying text ends the loop. A
    // trailing newline therefore adds no extra line: "a\n" gives just "a".
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    line = base::trim_unicode_white_space(line);
    if (line.empty() || line.front() == '#') continue;
    // The first colon splits the line, so an id cannot hold one. White space around either half is
    // dropped: "main : <base64>" gets the id "main".
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      return base::fail(fmt::format("{} is not <key id>:<base64 key>", line));
    }
    const std::string_view raw_id = line.substr(0, colon);
    auto bytes = base::decode_base64(base::trim_unicode_white_space(line.substr(colon + 1)));
    // The length must be settled before the copy below, which writes into a fixed array of 32
    // bytes.
    if (!bytes || bytes->size() != 32) {
      return base::fail(fmt::format("key {} is not 32 bytes of base64", raw_id));
    }
    TrustedKey key{std::string(base::trim_unicode_white_space(raw_id)), {}};
    std::copy(bytes->begin(), bytes->end(), key.key.begin());
    if (!usable_ed25519_key(key.key)) {
      return base::fail(fmt::format("key {} is not a usable Ed25519 key", raw_id));
    }
    // Repeated ids are not refused here; both entries stay in the list, and the lookup in
    // read_update_document takes the first.
    keys.push_back(std::move(key));
  }
  if (keys.empty()) return base::fail(std::string("no update keys"));
  return keys;
}

bool url_allowed(bool allow_local_http, std::string_view url) {
  constexpr std::string_view kHttps = "https://";
  if (url.starts_with(kHttps)) return url.size() > kHttps.size();
  // Both local prefixes are 16 characters long, so 17 is the shortest length at which url[16]
  // exists.
  if (!allow_local_http || url.size() < 17) return false;
  const std::string_view head = url.substr(0, 16);
  const char next = url[16];
  if (head == "http://127.0.0.1") return next == ':' || next == '/';
  if (head == "http://localhost") return next == ':';
  return false;
}

std::optional<Version> parse_version(std::string_view text) {
  std::array<std::uint32_t, 3> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t dot = text.find('.');
    const std::string_view part = i + 1 < parts.size() ? text.substr(0, dot) : text;
    if (i + 1 < parts.size() && dot == std::string_view::npos) return std::nullopt;
    // A lone "0" is accepted but "01" is not, so each version has a single spelling.
    if (part.empty() || part.size() > 9 || (part.size() > 1 && part.front() == '0')) {
      return std::nullopt;
    }
    // from_chars stops quietly at the first character that is no digit, so the part must be known
    // to be all digits before it is converted.
    if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    // The result can go unchecked: nine digits reach at most 999999999, which fits in 32 bits.
    std::from_chars(part.data(), part.data() + part.size(), parts[i]);
    if (i + 1 < parts.size()) text.remove_prefix(dot + 1);
  }
  return Version{parts[0], parts[1], parts[2]};
}

std::string version_text(const Version& v) {
  return fmt::format("{}.{}.{}", v.major, v.minor, v.patch);
}

std::string UpdateError::message() const {
  // There is no default label, so a compiler can warn when a new kind is left out; the return
  // after the switch covers values outside the enumeration.
  switch (kind) {
    case UpdateErrorKind::Unreadable:
      return "the update information is not readable: " + text;
    case UpdateErrorKind::UnknownKey:
      return "the update information is signed with a key this app does not know";
    case UpdateErrorKind::BadSignature:
      return "the update information's signature does not match";
    case UpdateErrorKind::OtherProduct:
      return "the update information is for another product";
    case UpdateErrorKind::NotHttps:
      return "an update file is not offered over HTTPS";
    case UpdateErrorKind::SizeMismatch:
      return "the download's size does not match the signed size";
    case UpdateErrorKind::ChecksumMismatch:
      return "the download's checksum does not match the signed checksum";
    case UpdateErrorKind::Status:
      return fmt::format("the server answered {}", status);
    case UpdateErrorKind::Network:
      return "network: " + text;
    case UpdateErrorKind::File:
      return "file: " + text;
    case UpdateErrorKind::Cancelled:
      return "cancelled";
  }
  return "cancelled";
}

std::string update_user_agent() {
  return fmt::format("{}/{} ({})", app().product, kVersionText, kPlatformKey);
}

namespace {

// The strict reading of the two documents: one object each, keys only those listed, each at
// most once (the reader refuses a repeated key), every required one present, typed members.
// A shape fault carries the position of the value or key at fault, as syntax faults do.

ReadError shape(ErrorKind kind, const base::json::Position& pos, std::string detail) {
  return ReadError{kind, pos, std::move(detail)};
}

// Takes the next event and insists on its token. A reader fault is passed on unchanged, while a
// wrong token becomes InvalidType at that event's position.
Read<Event> next_of(Reader& r, Token want, std::string_view key, std::string_view expected) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token != want) {
    return base::fail(
        shape(ErrorKind::InvalidType, e->pos, fmt::format("\"{}\", expected {}", key, expected)));
  }
  return *e;
}

Read<std::string> read_string(Reader& r, std::string_view key) {
  auto e = next_of(r, Token::String, key, "a string");
  if (!e) return base::fail(std::move(e.error()));
  return std::string(e->text);
}

template <class T>
Read<T> read_integer(Reader& r, std::string_view key, std::string_view expected) {
  // A wrong token and a number that integer_as cannot give as T end in the same error, so a quoted
  // "12" is refused just like a number that does not fit.
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  if (e->token == Token::Number) {
    if (auto v = base::json::integer_as<T>(e->number)) return *v;
  }
  return base::fail(
      shape(ErrorKind::InvalidType, e->pos, fmt::format("\"{}\", expected {}", key, expected)));
}

// Reads one object, calling `member(key, position)` with the reader at each member's value.
// `member` answers false for a key it does not know. `required` keys must all appear.
Read<void> read_object(Reader& r, std::string_view what, std::span<const std::string_view> required,
                       const std::function<Read<bool>(std::string_view)>& member) {
  // The member callback shares this reader and must consume exactly the value of its key, nested
  // objects included; otherwise the next event read here would not be a key or the closing brace.
  auto begin = r.next();
  if (!begin) return base::fail(std::move(begin.error()));
  if (begin->token != Token::BeginObject) {
    return base::fail(
        shape(ErrorKind::InvalidType, begin->pos, fmt::format("{}, expected an object", what)));
  }
  // Runs parallel to required, index by index. Known keys that are not in required, such as
  // "notes", are accepted without being tracked.
  std::vector<bool> seen(required.size(), false);
  for (;;) {
    auto e = r.next();
    if (!e) return base::fail(std::move(e.error()));
    if (e->token == Token::EndObject) {
      // Missing keys can be known only at the closing brace, so the error carries that position
      // and names the first absent key in the order of required.
      for (std::size_t i = 0; i < required.size(); ++i) {
        if (!seen[i]) {
          return base::fail(
              shape(ErrorKind::MissingMember, e->pos, fmt::format("\"{}\"", required[i])));
        }
      }
      return {};
    }
    // Key and position are saved before member moves the reader on, because the error and the
    // required lookup below still need them.
    const std::string key(e->text);
    const auto pos = e->pos;
    auto known = member(key);
    if (!known) return base::fail(std::move(known.error()));
    if (!*known) {
      return base::fail(
          shape(ErrorKind::InvalidValue, pos, fmt::format("unknown key \"{}\"", key)));
    }
    const auto found = std::find(required.begin(), required.end(), key);
    if (found != required.end()) seen[static_cast<std::size_t>(found - required.begin())] = true;
  }
}

// Refusing repeated members means that no later duplicate can replace a value already stored by
// the callbacks.
base::json::ReaderOptions strict_options() {
  base::json::ReaderOptions options;
  options.reject_duplicate_members = true;
  return options;
}

// The document's one value, then only white space.
Read<void> read_end(Reader& r) {
  auto e = r.next();
  if (!e) return base::fail(std::move(e.error()));
  return {};
}

Read<Envelope> read_envelope(std::string_view text) {
  Reader r(text, strict_options());
  Envelope out;
  static constexpr std::string_view kKeys[] = {"manifest", "key", "signature"};
  auto done =
      read_object(r, "the update information", kKeys, [&](std::string_view key) -> Read<bool> {
        // Maps the key to the field it fills; a null slot means an unknown key, which read_object
        // turns into an error.
        std::string* slot = key == "manifest"    ? &out.manifest
                            : key == "key"       ? &out.key
                            : key == "signature" ? &out.signature
                                                 : nullptr;
        if (slot == nullptr) return false;
        auto v = read_string(r, key);
        if (!v) return base::fail(std::move(v.error()));
        *slot = std::move(*v);
        return true;
      });
  if (!done) return base::fail(std::move(done.error()));
  if (auto end = read_end(r); !end) return base::fail(std::move(end.error()));
  return out;
}

Read<Asset> read_asset(Reader& r, std::string_view platform) {
  Asset out;
  static constexpr std::string_view kKeys[] = {"url", "sha256", "size"};
  // Only the shape is checked here. URL scheme, checksum form and size range are left to
  // read_update_document, which has the configuration they depend on.
  auto done = read_object(r, fmt::format("\"{}\"", platform), kKeys,
                          [&](std::string_view key) -> Read<bool> {
                            if (key == "url" || key == "sha256") {
                              auto v = read_string(r, key);
                              if (!v) return base::fail(std::move(v.error()));
                              (key == "url" ? out.url : out.sha256) = std::move(*v);
                              return true;
                            }
                            if (key == "size") {
                              auto v = read_integer<std::int64_t>(r, key, "an integer");
                              if (!v) return base::fail(std::move(v.error()));
                              out.size = *v;
                              return true;
                            }
                            return false;
                          });
  if (!done) return base::fail(std::move(done.error()));
  return out;
}

Read<Manifest> read_manifest(std::string_view text) {
  Reader r(text, strict_options());
  Manifest out;
  static constexpr std::string_view kKeys[] = {"format", "product", "version", "files"};
  auto member = [&](std::string_view key) -> Read<bool> {
    if (key == "format") {
      auto v = read_integer<std::uint32_t>(r, key, "an unsigned 32-bit integer");
      if (!v) return base::fail(std::move(v.error()));
      out.format = *v;
    } else if (key == "product" || key == "version") {
      auto v = read_string(r, key);
      if (!v) return base::fail(std::move(v.error()));
      (key == "product" ? out.product : out.version) = std::move(*v);
    } else if (key == "notes") {
      // Peeking leaves the event in place, so a string can still go through read_string. Null
      // counts the same as leaving "notes" out.
      auto peek = r.peek();
      if (!peek) return base::fail(std::move(peek.error()));
      if (peek->token == Token::Null) {
        (void)r.next();
        out.notes.reset();
      } else {
        auto v = read_string(r, key);
        if (!v) return base::fail(std::move(v.error()));
        out.notes = std::move(*v);
      }
    } else if (key == "files") {
      // Nothing is required and any platform name is taken, so builds for other platforms do not
      // make the document unreadable, and an empty object is valid.
      auto files = read_object(r, "\"files\"", {}, [&](std::string_view platform) -> Read<bool> {
        auto asset = read_asset(r, platform);
        if (!asset) return base::fail(std::move(asset.error()));
        out.files.emplace(std::string(platform), std::move(*asset));
        return true;
      });
      if (!files) return base::fail(std::move(files.error()));
    } else {
      return false;
    }
    return true;
  };
  auto done = read_object(r, "the manifest", kKeys, member);
  if (!done) return base::fail(std::move(done.error()));
  if (auto end = read_end(r); !end) return base::fail(std::move(end.error()));
  return out;
}

bool lower_hex_sha256(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

// The order of the steps matters: the manifest must not be parsed before its signature has been
// verified. An empty optional is a success that means no update, unlike the failures.
FetchOutcome read_update_document(std::string_view body, const UpdateConfig& config) {
  if (body.size() > kMaxDocumentBytes) return base::fail(UpdateError::unreadable("too large"));
  auto envelope = read_envelope(body);
  if (!envelope) return base::fail(UpdateError::unreadable(envelope.error().message()));

  // The envelope's key id lies outside the signed bytes and merely selects which configured key to
  // verify with. The match is exact.
  const auto key = std::find_if(config.keys.begin(), config.keys.end(),
                                [&](const TrustedKey& k) { return k.id == envelope->key; });
  if (key == config.keys.end()) return base::fail(UpdateError::of(UpdateErrorKind::UnknownKey));

  const auto signature = base::decode_base64(envelope->signature);
  // The fixed-size span built below requires exactly 64 bytes; making it from a vector of another
  // length would be undefined behaviour.
  if (!signature || signature->size() != 64) {
    return base::fail(UpdateError::of(UpdateErrorKind::BadSignature));
  }
  const auto manifest_bytes = base::decode_base64(envelope->manifest);
  if (!manifest_bytes) return base::fail(UpdateError::unreadable("manifest is not base64"));

  // The signature covers the context followed directly by the decoded manifest bytes, not their
  // base64 text, so a signer must join the same two pieces with nothing between them.
  std::vector<std::uint8_t> message(config.context.begin(), config.context.end());
  message.insert(message.end(), manifest_bytes->begin(), manifest_bytes->end());
  if (!verify_ed25519_strict(key->key, message, std::span<const std::uint8_t, 64>(*signature))) {
    return base::fail(UpdateError::of(UpdateErrorKind::BadSignature));
  }

  // Only signed bytes get this far.
  const std::string_view manifest_text(reinterpret_cast<const char*>(manifest_bytes->data()),
                                       manifest_bytes->size());
  auto manifest = read_manifest(manifest_text);
  if (!manifest) return base::fail(UpdateError::unreadable(manifest.error().message()));
  // Reached only once every key has been accepted, so a manifest of another format with extra keys
  // is reported for its unknown key instead of its format number.
  if (manifest->format != kManifestFormat) {
    return base::fail(UpdateError::unreadable(fmt::format("format {}", manifest->format)));
  }
  if (manifest->product != app().product) {
    return base::fail(UpdateError::of(UpdateErrorKind::OtherProduct));
  }
  const auto version = parse_version(manifest->version);
  if (!version) return base::fail(UpdateError::unreadable("version " + manifest->version));
  // std::map keeps the platform keys in byte order.
  for (const auto& [platform, asset] : manifest->files) {
    // Every platform's entry is checked, not just ours, and before the version is compared. One
    // bad entry refuses the whole document even when it offers nothing newer.
    if (!url_allowed(config.allow_local_http, asset.url)) {
      return base::fail(UpdateError::of(UpdateErrorKind::NotHttps));
    }
    if (!lower_hex_sha256(asset.sha256)) return base::fail(UpdateError::unreadable("sha256"));
    if (asset.size < 1 || asset.size > kMaxAssetSize) {
      return base::fail(UpdateError::unreadable("size"));
    }
  }
  // Versions compare as numbers, major first: 1.10.0 is newer than 1.2.1 because 10 exceeds 2. An
  // equal or older version gives no offer, so a validly signed old document cannot cause a
  // downgrade.
  if (manifest->files.empty() || *version <= kThisVersion) return std::optional<UpdateOffer>();
  const auto ours = manifest->files.find(std::string(kPlatformKey));
  if (ours == manifest->files.end()) return std::optional<UpdateOffer>();
  return std::optional<UpdateOffer>(UpdateOffer{*version, ours->second.url, ours->second.sha256,
                                                ours->second.size, std::move(manifest->notes)});
}

namespace {

// Keeps the status and at most one byte past the largest document, then stops.
class DocumentSink final : public doc::models::DownloadSink {
 public:
  bool on_status(long status) override {
    status_ = status;
    // Any status but 200 asks for the transfer to stop, so an error page's body is not wanted; the
    // stored status lets the caller report it.
    return status == 200;
  }
  bool on_block(std::span<const std::uint8_t> block) override {
    // The body never grows past the limit plus one, so this subtraction cannot wrap. With 65000
    // bytes held and a block of 1000, room is 537, the body ends at 65537 and the answer is false.
    // That one extra byte is what lets read_update_document tell "too large" from a body of
    // exactly 65536.
    const std::size_t room = kMaxDocumentBytes + 1 - body_.size();
    const std::size_t take = std::min(room, block.size());
    body_.append(reinterpret_cast<const char*>(block.data()), take);
    return body_.size() <= kMaxDocumentBytes;
  }
  // This fetch offers no way to cancel from outside; it ends by itself, by error or by one of the
  // two refusals above.
  bool keep_going() override { return true; }

  long status() const { return status_; }
  const std::string& body() const { return body_; }

 private:
  long status_ = 0;
  std::string body_;
};

}  // namespace

FetchOutcome fetch_update_manifest(UpdateConfig config) {
  // Checked before a client is even created, and the same allow_local_http setting is passed on to
  // the client.
  if (!url_allowed(config.allow_local_http, config.source)) {
    return base::fail(UpdateError::of(UpdateErrorKind::NotHttps));
  }
  auto client = doc::models::new_download_client(update_user_agent(), config.allow_local_http);
  client.headers = {"Accept: application/json", "Cache-Control: no-cache"};
  DocumentSink sink;
  auto got = doc::models::download_get(client, config.source, sink);
  if (!got) return base::fail(UpdateError::network(std::move(got.error())));
  // A transfer without an error still needs a 200. A 404 is reported as such, and a status that
  // was never delivered stays 0 and fails here too.
  if (sink.status() != 200) {
    return base::fail(UpdateError::http_status(static_cast<std::uint16_t>(sink.status())));
  }
  return read_update_document(sink.body(), config);
}

}  // namespace shell::update
