/*
 * Turns manifest text into checked model records in two stages: a strict read of the TOML
 * document, then rules over the finished result. The read stage fills plain structs and knows
 * types and key names; the rule stage judges names, digests, sizes, duplicates and references
 * between models. Both stages report their first problem as plain text, which parse_model_manifest
 * wraps in a ModelError. model_manifest runs the same path once over the unscrambled built-in text
 * and then hands out that single object. The readers borrow from the parsed document, while the
 * returned structs own copies of their texts.
 */
#include "doc/models/manifest.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <limits>

#include <fmt/core.h>

#include <toml++/toml.h>
#include "base/log.h"

#include "doc/models/builtin_manifest.h"  // generated from models/manifest.toml at build time

namespace doc::models {

namespace {

// The position of a word is its ModelKind number: "people" at index 2 is ModelKind::People.
// read_kind casts the index to the enum and model_kind_word does the reverse, so the order here
// and in the enum must change together.
constexpr std::array<std::string_view, 6> kKindWords = {"speech",   "subject",   "people",
                                                        "language", "translate", "runtime"};
// The limit itself, 4294967296 bytes, is still accepted. The 64-bit operand is needed because
// shifting a 32-bit integer by 32 is undefined.
constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 32;
constexpr std::size_t kMaxModels = 64;
constexpr std::size_t kMaxFiles = 16;
constexpr std::size_t kMaxIdBytes = 48;
constexpr std::size_t kMaxSafeNameBytes = 96;

// --- Strict reading -----------------------------------------------------------------------
// toml++ reads any well-formed document; the manifest's shape (known keys only, required keys
// present, the right types and ranges) is checked here, so that a misspelt key is an error
// rather than a silently missing value.

template <class T>
using Read = base::Result<T, std::string>;

std::string where(const toml::source_region& source) {
  if (source.begin.line == 0) return {};
  return fmt::format(" at line {}, column {}", source.begin.line, source.begin.column);
}

// Borrows both the table and the description, so neither may go away while the reader is in use.
// The optional_ methods report an absent key as an empty value, but a key that is present with the
// wrong type is a failure there too; text and integer build on them and turn absence into a
// failure.
class TableReader {
 public:
  TableReader(const toml::table& table, std::string_view what) : table_(table), what_(what) {}

  // Fails on the first key (in key order) that is not one of `known`.
  Read<void> only(std::initializer_list<std::string_view> known) const {
    for (auto&& [key, node] : table_) {
      if (std::find(known.begin(), known.end(), key.str()) == known.end()) {
        return base::fail(
            fmt::format("unknown key `{}` in {}{}", key.str(), what_, where(key.source())));
      }
    }
    return {};
  }

  Read<std::string> text(std::string_view key) const {
    auto value = optional_text(key);
    // Two layers are taken apart here: the Result says whether reading failed, the optional inside
    // it whether the key was there. An empty string counts as present.
    if (!value) return base::fail(std::move(value.error()));
    if (!*value) return base::fail(missing(key));
    return std::move(**value);
  }

  Read<std::optional<std::string>> optional_text(std::string_view key) const {
    const toml::node* node = table_.get(key);
    if (!node) return std::optional<std::string>();
    const auto* value = node->as_string();
    if (!value) return base::fail(wrong_type(key, *node, "a string"));
    return std::optional<std::string>(value->get());
  }

  Read<std::uint64_t> integer(std::string_view key, std::uint64_t max) const {
    auto value = optional_integer(key, max);
    if (!value) return base::fail(std::move(value.error()));
    if (!*value) return base::fail(missing(key));
    return **value;
  }

  Read<std::optional<std::uint64_t>> optional_integer(std::string_view key,
                                                      std::uint64_t max) const {
    const toml::node* node = table_.get(key);
    if (!node) return std::optional<std::uint64_t>();
    const auto* value = node->as_integer();
    if (!value) return base::fail(wrong_type(key, *node, "an integer"));
    const std::int64_t v = value->get();
    // The sign is tested before the cast: -1 as an unsigned number is 2^64 - 1, which would pass
    // when `max` is the largest 64-bit value, as it is for a file's size.
    if (v < 0 || static_cast<std::uint64_t>(v) > max) {
      return base::fail(fmt::format("key `{}` in {}{} is out of range: {} (0 to {})", key, what_,
                                    where(node->source()), v, max));
    }
    return std::optional<std::uint64_t>(static_cast<std::uint64_t>(v));
  }

  // An array whose elements are all tables: `[[key]]` or an inline array of inline tables.
  Read<std::vector<const toml::table*>> tables(std::string_view key) const {
    // The returned pointers lead into the parsed document and are valid as long as it is. An empty
    // array gives an empty vector, not a failure; the rules on model and file counts refuse it
    // later.
    const toml::node* node = table_.get(key);
    if (!node) return base::fail(missing(key));
    const auto* array = node->as_array();
    if (!array) return base::fail(wrong_type(key, *node, "an array of tables"));
    std::vector<const toml::table*> out;
    out.reserve(array->size());
    for (const toml::node& element : *array) {
      const auto* table = element.as_table();
      if (!table) return base::fail(wrong_type(key, element, "an array of tables"));
      out.push_back(table);
    }
    return out;
  }

  const toml::table& table() const { return table_; }
  std::string_view what() const { return what_; }

 private:
  std::string missing(std::string_view key) const {
    return fmt::format("missing key `{}` in {}{}", key, what_, where(table_.source()));
  }
  std::string wrong_type(std::string_view key, const toml::node& node,
                         std::string_view expected) const {
    return fmt::format("key `{}` in {}{} must be {}", key, what_, where(node.source()), expected);
  }

  const toml::table& table_;
  std::string_view what_;
};

Read<ModelKind> read_kind(const TableReader& reader) {
  auto word = reader.text("kind");
  if (!word) return base::fail(std::move(word.error()));
  for (std::size_t i = 0; i < kKindWords.size(); ++i) {
    if (*word == kKindWords[i]) return static_cast<ModelKind>(i);
  }
  // The lookup of `kind` below cannot give null, because reader.text has already found the key.
  // Words match exactly, so "Speech" ends up here.
  return base::fail(fmt::format(
      "unknown variant `{}` for key `kind` in {}{}, expected one of `speech`, `subject`, "
      "`people`, `language`, `translate`, `runtime`",
      *word, reader.what(), where(reader.table().get("kind")->source())));
}

// Unwrap a Read into `target`, or return its failure from the enclosing function.
#define ZV_READ(target, expr)                                      \
  do {                                                             \
    auto zv_read_ = (expr);                                        \
    if (!zv_read_) return base::fail(std::move(zv_read_.error())); \
    target = std::move(*zv_read_);                                 \
  } while (false)
// The counterpart for results without a value. The do/while wrapper makes the macro a single
// statement, so it can stand wherever one statement is allowed.
#define ZV_CHECK(expr)                                               \
  do {                                                               \
    auto zv_check_ = (expr);                                         \
    if (!zv_check_) return base::fail(std::move(zv_check_.error())); \
  } while (false)

// Checks the shape alone: an empty name or a malformed digest gets through here and is refused by
// first_broken_file.
Read<ModelFile> read_file(const toml::table& table) {
  const TableReader r(table, "a model file");
  ZV_CHECK(r.only(
      {"name", "platform", "size", "sha256", "upstream", "archive", "archive_sha256", "member"}));
  ModelFile file;
  ZV_READ(file.name, r.text("name"));
  ZV_READ(file.platform, r.optional_text("platform"));
  ZV_READ(file.size, r.integer("size", std::numeric_limits<std::uint64_t>::max()));
  ZV_READ(file.sha256, r.text("sha256"));
  ZV_READ(file.upstream, r.optional_text("upstream"));
  ZV_READ(file.archive, r.optional_text("archive"));
  ZV_READ(file.archive_sha256, r.optional_text("archive_sha256"));
  ZV_READ(file.member, r.optional_text("member"));
  return file;
}

Read<Model> read_model(const toml::table& table) {
  const TableReader r(table, "a model");
  // Runs before the keys are read, so a misspelt `licence` is reported as the unknown key it is,
  // with its position, and not as a missing `licence`.
  ZV_CHECK(r.only({"id", "name", "version", "kind", "quality", "needs", "licence",
                   "weights_licence", "project", "source", "file"}));
  Model model;
  ZV_READ(model.id, r.text("id"));
  ZV_READ(model.name, r.text("name"));
  ZV_READ(model.version, r.text("version"));
  ZV_READ(model.kind, read_kind(r));
  std::optional<std::uint64_t> quality;
  // The limit of 255 makes the narrowing cast below lossless. A model without the key gets 0, the
  // same as one that states 0.
  ZV_READ(quality, r.optional_integer("quality", std::numeric_limits<std::uint8_t>::max()));
  model.quality = static_cast<std::uint8_t>(quality.value_or(0));
  ZV_READ(model.needs, r.optional_text("needs"));
  ZV_READ(model.licence, r.text("licence"));
  ZV_READ(model.weights_licence, r.text("weights_licence"));
  ZV_READ(model.project, r.text("project"));
  ZV_READ(model.source, r.text("source"));
  std::vector<const toml::table*> files;
  ZV_READ(files, r.tables("file"));
  model.file.reserve(files.size());
  for (const toml::table* f : files) {
    ModelFile file;
    ZV_READ(file, read_file(*f));
    model.file.push_back(std::move(file));
  }
  return model;
}

// `root` owns the nodes that the readers and table pointers refer to, so it has to stay alive
// until the last model is read. A syntax error arrives as an exception and leaves as an ordinary
// failure with its position.
Read<ModelManifest> read_manifest(std::string_view text) {
  toml::table root;
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& e) {
    return base::fail(fmt::format("{}{}", e.description(), where(e.source())));
  }
  const TableReader r(root, "the manifest");
  ZV_CHECK(r.only({"format", "base_url", "model"}));
  ModelManifest manifest;
  std::uint64_t format = 0;
  // The range check has to come before the cast: 4294967297 cut to 32 bits would be 1 and would
  // pass for the accepted format.
  ZV_READ(format, r.integer("format", std::numeric_limits<std::uint32_t>::max()));
  manifest.format = static_cast<std::uint32_t>(format);
  ZV_READ(manifest.base_url, r.text("base_url"));
  std::vector<const toml::table*> models;
  ZV_READ(models, r.tables("model"));
  manifest.model.reserve(models.size());
  for (const toml::table* m : models) {
    Model model;
    ZV_READ(model, read_model(*m));
    manifest.model.push_back(std::move(model));
  }
  return manifest;
}

#undef ZV_READ
#undef ZV_CHECK

// --- Rules --------------------------------------------------------------------------------

bool is_model_id(std::string_view id) {
  // The empty case needs its own test, since all_of is true for an empty range.
  if (id.empty() || id.size() > kMaxIdBytes) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// Upper-case digits are refused, so a digest has one spelling and can be compared as plain text.
bool is_hex_digest(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// A file clashes with an earlier one when name and platform both match. The same name may thus
// appear once per platform, while two entries without a platform count as equal. Comparing pairs
// stays cheap, as first_broken_rule has already limited a model to 16 files, which makes at most
// 120 comparisons.
std::optional<std::string> first_broken_file(const Model& model) {
  for (std::size_t i = 0; i < model.file.size(); ++i) {
    const ModelFile& f = model.file[i];
    const bool broken =
        !is_safe_name(f.name) || f.size == 0 || f.size > kMaxFileSize || !is_hex_digest(f.sha256) ||
        (f.archive_sha256 && !is_hex_digest(*f.archive_sha256)) ||
        std::any_of(
            model.file.begin(), model.file.begin() + static_cast<std::ptrdiff_t>(i),
            [&](const ModelFile& e) { return e.name == f.name && e.platform == f.platform; });
    if (broken) return fmt::format("{} in {}", f.name, model.id);
  }
  return std::nullopt;
}

std::optional<std::string> first_broken_rule(const ModelManifest& manifest) {
  if (manifest.format != 1) return fmt::format("format {}", manifest.format);
  const std::string& url = manifest.base_url;
  // The bare scheme is 8 bytes long and passes the length test, but it ends with a slash and fails
  // there, so something must follow it.
  if (url.size() < 8 || !url.starts_with("https://") || url.ends_with('/')) {
    return fmt::format("base url {}", url);
  }
  const auto& models = manifest.model;
  if (models.empty() || models.size() > kMaxModels) return std::string("model count");
  for (std::size_t i = 0; i < models.size(); ++i) {
    const Model& m = models[i];
    const auto earlier = models.begin() + static_cast<std::ptrdiff_t>(i);
    // Names must differ as well as ids, because the name is the model's folder and two models
    // would otherwise share one. The message carries the id of the later model even when it is the
    // name that clashes.
    if (std::any_of(models.begin(), earlier,
                    [&](const Model& e) { return e.id == m.id || e.name == m.name; })) {
      return fmt::format("{} twice", m.id);
    }
    if (!is_model_id(m.id) || !is_safe_name(m.name) || !is_safe_name(m.version)) {
      return fmt::format("names of {}", m.id);
    }
    if (m.needs) {
      // The search covers the whole list, so a needed model may stand after the one that needs it.
      // Requiring it to have no needs keeps the chain one step long: if a needs b and b needs c, a
      // is refused.
      const bool found = std::any_of(models.begin(), models.end(), [&](const Model& other) {
        return other.id == *m.needs && !other.needs;
      });
      if (*m.needs == m.id || !found) return fmt::format("{} needs {}", m.id, *m.needs);
    }
    if (m.file.empty() || m.file.size() > kMaxFiles) return fmt::format("files of {}", m.id);
    if (auto broken = first_broken_file(m)) return broken;
  }
  return std::nullopt;
}

// The built-in text is kept scrambled so that it does not stand in the program file as plain
// text; the key stream is the one the build applied (models/embed_manifest.cmake).
std::string unscramble_builtin_manifest() {
  std::string text(kBuiltinManifestSize, '\0');
  // XOR undoes itself, so applying the build's key stream again restores the text. The key depends
  // on the position alone: 61 for byte 0, 228 for byte 1, 395 & 0xFF = 139 for byte 2, repeating
  // after 256 bytes. A change to the formula must be made in the build step too.
  for (std::size_t i = 0; i < kBuiltinManifestSize; ++i) {
    const auto key = static_cast<unsigned char>((i * 167 + 61) & 0xFF);
    text[i] = static_cast<char>(kBuiltinManifest[i] ^ key);
  }
  return text;
}

}  // namespace

// `kind` must be one of the six enumerators, as it is used directly as an index. The view refers
// to static text and does not expire.
std::string_view model_kind_word(ModelKind kind) {
  return kKindWords[static_cast<std::size_t>(kind)];
}

bool is_safe_name(std::string_view text) {
  // The empty test comes first because front() needs a character. Refusing a leading dot rules out
  // "." and "..", and the character set has no slash, so an accepted name is one path component;
  // "a..b" is still allowed.
  if (text.empty() || text.size() > kMaxSafeNameBytes || text.front() == '.') return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

base::Result<ModelManifest, ModelError> parse_model_manifest(std::string_view text) {
  if (text.size() > kMaxManifestBytes) return base::fail(ModelError::manifest("too large"));
  auto manifest = read_manifest(text);
  if (!manifest) return base::fail(ModelError::manifest(std::move(manifest.error())));
  // The rules run on a completely read manifest, so they can compare models with each other.
  if (auto broken = first_broken_rule(*manifest)) {
    return base::fail(ModelError::manifest(std::move(*broken)));
  }
  return std::move(*manifest);
}

const ModelManifest& model_manifest() {
  // A local static is initialised once, even when several threads make the first call together.
  // Pointers and references into the manifest therefore stay usable after the call.
  static const ModelManifest manifest = [] {
    // The unscrambled text is a temporary that lives until this statement ends, which is enough
    // because the result keeps no view into it.
    auto parsed = parse_model_manifest(unscramble_builtin_manifest());
    if (!parsed) {
      base::log(base::LogLevel::Error, "doc::models",
                fmt::format("models/manifest.toml is checked by a test: {}",
                            parsed.error().diagnostic()));
      std::abort();
    }
    return std::move(*parsed);
  }();
  return manifest;
}

}  // namespace doc::models
