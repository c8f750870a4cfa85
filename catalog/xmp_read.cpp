#include "catalog/xmp_read.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_set>

#include <fmt/format.h>

#include "base/file_ops.h"
#include "catalog/export_helpers.h"
#include "catalog/text.h"
#include "catalog/xmp_xml.h"
#include "settings/load.h"
#include "settings/sanitize.h"

namespace photo_app::catalog {

namespace {

using xml::Node;
using xml::NodeKind;
using xml::Tree;

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// "true" in any ASCII letter case, nothing around it.
bool is_true(const std::optional<std::string>& text) {
  return text && text->size() == 4 && ascii_lower(*text) == "true";
}

// Whether a number that from_chars found outside the float range was too large (rather than
// too close to zero): the decimal position of its first non-zero digit plus its exponent.
// `text` is known to match [-]digits[.digits][(e|E)[+-]digits] with a non-zero digit.
bool beyond_float_range(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  std::int64_t order = 0;  // the value is 0.d... times ten to this power
  bool seen_digit = false;
  bool fraction = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    const char c = text[i];
    if (c == '.') {
      fraction = true;
    } else if (!fraction) {
      if (seen_digit || c != '0') ++order;
      seen_digit = seen_digit || c != '0';
    } else if (!seen_digit) {
      if (c == '0')
        --order;
      else
        seen_digit = true;
    }
  }
  std::int64_t exponent = 0;
  bool negative_exponent = false;
  if (i < text.size()) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative_exponent = text[i++] == '-';
    for (; i < text.size(); ++i)
      exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
  }
  return order + (negative_exponent ? -exponent : exponent) > 0;
}

// A number as packets write it: trimmed, every leading "+" removed, then a decimal 32-bit
// float. Text that does not read, and infinities and NaN, count as absent; a value too close
// to zero for a float reads as zero.
std::optional<float> read_number(const std::optional<std::string>& raw) {
  if (!raw) return std::nullopt;
  const std::string trimmed = trim_white_space(*raw);
  std::string_view text = trimmed;
  while (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  float value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error == std::errc::invalid_argument || stop != end) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    if (beyond_float_range(text)) return std::nullopt;
    return text.starts_with('-') ? -0.0f : 0.0f;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// Direct children of an element, in order.
template <class Visit>
void for_each_child(const Tree& tree, std::uint32_t parent, Visit visit) {
  for (std::uint32_t child = parent + 1; child < tree.nodes[parent].end;
       child = tree.nodes[child].end) {
    if (!visit(child)) return;
  }
}

// The trimmed text of an element's first child when that child is text, otherwise "".
std::string first_text(const Tree& tree, std::uint32_t element) {
  const std::uint32_t first = element + 1;
  if (first < tree.nodes[element].end && tree.nodes[first].kind == NodeKind::Text) {
    return trim_white_space(tree.nodes[first].value);
  }
  return {};
}

// A simple property of a description: its attribute exactly as written, or else the text of
// its first child element of that name.
std::optional<std::string> property(const Tree& tree, std::uint32_t description,
                                    std::string_view uri, std::string_view local) {
  const Node& node = tree.nodes[description];
  for (std::uint32_t a = 0; a < node.attribute_count; ++a) {
    const xml::Attribute& attribute = tree.attributes[node.first_attribute + a];
    if (tree.is(attribute, uri, local)) return attribute.value;
  }
  std::optional<std::string> found;
  for_each_child(tree, description, [&](std::uint32_t child) {
    if (!tree.is(tree.nodes[child], uri, local)) return true;
    found = first_text(tree, child);
    return false;
  });
  return found;
}

bool is_blank(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (!is_unicode_white_space(decode_utf8(text, pos))) return false;
  }
  return true;
}

// The items of the Dublin Core lists: every rdf:li element below the list element, in
// document order, at most xmp_list_item_limit of them looked at, each item the trimmed text
// of its first child when that child is text, blank ones skipped. Lists of nested
// descriptions overlap (a description may stand inside another one's dc:title), so the
// positions of the items are indexed once instead of walking each subtree again.
class ListItems {
 public:
  explicit ListItems(const Tree& tree) : tree_(tree) {
    const std::size_t n = tree.nodes.size();
    li_before_.assign(n + 1, 0);
    next_item_.assign(n + 1, static_cast<std::uint32_t>(n));
    for (std::uint32_t i = 0; i < n; ++i) {
      const bool li = tree.is(tree.nodes[i], rdf_namespace, "li");
      li_before_[i + 1] = li_before_[i] + (li ? 1 : 0);
    }
    for (std::uint32_t i = static_cast<std::uint32_t>(n); i-- > 0;) {
      next_item_[i] = has_item(i) ? i : next_item_[i + 1];
    }
  }

  // The first item of the description's list element of that name.
  std::optional<std::string> first(std::uint32_t description, std::string_view local) const {
    std::optional<std::string> found;
    visit(description, local, [&](std::uint32_t li) {
      found = first_text(tree_, li);
      return false;
    });
    return found;
  }

  std::vector<std::string> all(std::uint32_t description, std::string_view local) const {
    std::vector<std::string> items;
    visit(description, local, [&](std::uint32_t li) {
      items.push_back(first_text(tree_, li));
      return true;
    });
    return items;
  }

 private:
  bool has_item(std::uint32_t i) const {
    if (!tree_.is(tree_.nodes[i], rdf_namespace, "li")) return false;
    const std::uint32_t child = i + 1;
    return child < tree_.nodes[i].end && tree_.nodes[child].kind == NodeKind::Text &&
           !is_blank(tree_.nodes[child].value);
  }

  template <class Visit>
  void visit(std::uint32_t description, std::string_view local, Visit visit_item) const {
    for_each_child(tree_, description, [&](std::uint32_t list) {
      if (!tree_.is(tree_.nodes[list], dc_namespace, local)) return true;
      const std::uint32_t begin = list + 1;
      const std::uint32_t end = tree_.nodes[list].end;
      for (std::uint32_t li = next_item_[begin];
           li < end && li_before_[li] - li_before_[begin] < xmp_list_item_limit;
           li = next_item_[li + 1]) {
        if (!visit_item(li)) break;
      }
      return false;
    });
  }

  const Tree& tree_;
  std::vector<std::uint32_t> li_before_;  // rdf:li elements before each node
  std::vector<std::uint32_t> next_item_;  // the first rdf:li holding an item at or after it
};

struct CameraRawNumber {
  std::string_view property;
  float& (*field)(settings::Settings&);
};

// Written in the fields' own units by every application we know of; nothing is scaled.
constexpr CameraRawNumber camera_raw_numbers[] = {
    {"Exposure2012", [](settings::Settings& s) -> float& { return s.exposure; }},
    {"Contrast2012", [](settings::Settings& s) -> float& { return s.contrast; }},
    {"Highlights2012", [](settings::Settings& s) -> float& { return s.highlights; }},
    {"Shadows2012", [](settings::Settings& s) -> float& { return s.shadows; }},
    {"Whites2012", [](settings::Settings& s) -> float& { return s.whites; }},
    {"Blacks2012", [](settings::Settings& s) -> float& { return s.blacks; }},
    {"Texture", [](settings::Settings& s) -> float& { return s.texture; }},
    {"Clarity2012", [](settings::Settings& s) -> float& { return s.clarity; }},
    {"Dehaze", [](settings::Settings& s) -> float& { return s.dehaze; }},
    {"Vibrance", [](settings::Settings& s) -> float& { return s.vibrance; }},
    {"Saturation", [](settings::Settings& s) -> float& { return s.saturation; }},
    {"IncrementalTemperature", [](settings::Settings& s) -> float& { return s.temperature; }},
    {"IncrementalTint", [](settings::Settings& s) -> float& { return s.tint; }},
    {"Sharpness", [](settings::Settings& s) -> float& { return s.detail.sharpen; }},
    {"LuminanceSmoothing", [](settings::Settings& s) -> float& { return s.detail.noise; }},
    {"ColorNoiseReduction", [](settings::Settings& s) -> float& { return s.detail.color_noise; }},
    {"PostCropVignetteAmount", [](settings::Settings& s) -> float& { return s.effects.vignette; }},
    {"GrainAmount", [](settings::Settings& s) -> float& { return s.effects.grain; }},
};

// Develop settings from the camera-raw properties of a description, or nothing when none of
// them was usable (a crop angle alone is not enough).
std::optional<settings::Settings> camera_raw_settings(const Tree& tree, std::uint32_t description) {
  const auto crs = [&](std::string_view local) {
    return property(tree, description, crs_namespace, local);
  };
  settings::Settings s = settings::default_settings();
  bool taken = false;
  for (const CameraRawNumber& number : camera_raw_numbers) {
    if (const std::optional<float> value = read_number(crs(number.property))) {
      number.field(s) = *value;
      taken = true;
    }
  }
  if (is_true(crs("ConvertToGrayscale"))) {
    s.black_white = true;
    taken = true;
  }
  if (is_true(crs("HasCrop"))) {
    const std::optional<float> left = read_number(crs("CropLeft"));
    const std::optional<float> top = read_number(crs("CropTop"));
    const std::optional<float> right = read_number(crs("CropRight"));
    const std::optional<float> bottom = read_number(crs("CropBottom"));
    if (left && top && right && bottom) {
      s.crop.left = *left;
      s.crop.top = *top;
      s.crop.right = *right;
      s.crop.bottom = *bottom;
      taken = true;
    }
    if (const std::optional<float> angle = read_number(crs("CropAngle"))) s.crop.angle = *angle;
  }
  if (!taken) return std::nullopt;
  return settings::sanitized_copy(s);
}

// Rating, label and flag of one description, over what the earlier ones set.
void read_marks(const Tree& tree, std::uint32_t description, XmpValues& values) {
  if (const std::optional<float> rating =
          read_number(property(tree, description, xmp_namespace, "Rating"))) {
    if (*rating < 0) {
      values.rejected = true;
    } else {
      values.rating = static_cast<std::uint8_t>(std::min(std::round(*rating), 5.0f));
    }
  }
  if (const auto label = property(tree, description, xmp_namespace, "Label")) {
    const ColorLabel known = color_label_from_name(*label);
    if (known != ColorLabel::Unknown) values.label = known;
  }
  if (const auto flag = property(tree, description, photo_namespace, "flag")) {
    if (*flag == "none")
      values.flag = Flag::None;
    else if (*flag == "picked")
      values.flag = Flag::Picked;
    else if (*flag == "rejected")
      values.flag = Flag::Rejected;
  }
}

// Each description in turn replaces the title, caption, keywords and develop settings it
// gives, so the last one that gives them decides; the walks below go from that end and stop
// there, which keeps hostile packets with many nested descriptions linear.
void read_descriptions(const Tree& tree, std::span<const std::uint32_t> descriptions,
                       XmpValues& values) {
  for (const std::uint32_t d : descriptions) read_marks(tree, d, values);

  const ListItems lists(tree);
  for (auto d = descriptions.rbegin(); d != descriptions.rend(); ++d) {
    if (auto title = lists.first(*d, "title")) {
      values.title = clean_text_field(*title);
      break;
    }
  }
  for (auto d = descriptions.rbegin(); d != descriptions.rend(); ++d) {
    if (auto caption = lists.first(*d, "description")) {
      values.caption = clean_text_field(*caption);
      break;
    }
  }
  for (auto d = descriptions.rbegin(); d != descriptions.rend(); ++d) {
    const std::vector<std::string> subjects = lists.all(*d, "subject");
    if (subjects.empty()) continue;
    std::string joined;
    for (const std::string& subject : subjects) {
      if (!joined.empty()) joined += ',';
      joined += subject;
    }
    values.keywords = parse_keyword_list(joined);
    break;
  }

  // Our own develop settings replace whatever came before; camera-raw values count only
  // while no description gave settings, that is from the first one that gives any, and only
  // when no description carries develop settings of ours.
  for (auto d = descriptions.rbegin(); d != descriptions.rend(); ++d) {
    if (const auto develop = property(tree, *d, photo_namespace, "develop")) {
      values.settings = settings::parse_settings(*develop);
      return;
    }
  }
  for (const std::uint32_t d : descriptions) {
    if ((values.settings = camera_raw_settings(tree, d))) return;
  }
}

}  // namespace

std::string XmpError::message() const {
  switch (kind) {
    case XmpErrorKind::TooLarge:
      return "the packet is too large";
    case XmpErrorKind::Malformed:
      return fmt::format("the packet is malformed: {}", text);
  }
  return {};
}

std::filesystem::path sidecar_path(const std::filesystem::path& picture) {
  return std::filesystem::path(picture.native() + ".xmp");
}

std::optional<XmpValues> read_sidecar(const std::filesystem::path& picture) {
  std::filesystem::path other = picture;
  other.replace_extension("xmp");
  for (const std::filesystem::path& name : {sidecar_path(picture), other}) {
    const std::optional<std::string> bytes = read_sidecar_file(name);
    if (!bytes) continue;
    if (auto values = parse_xmp(*bytes)) return std::move(*values);
  }
  return std::nullopt;
}

std::optional<std::string> read_sidecar_file(const std::filesystem::path& path) {
  // The type and size are checked before opening, so that a device or a pipe is never
  // opened, and again on the open file, which may have been swapped in meanwhile.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) > xmp_size_limit) {
    return std::nullopt;
  }
  auto file = base::UniqueFd::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (!file) return std::nullopt;
  if (::fstat(file->get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;

  std::string bytes;
  bytes.reserve(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), xmp_size_limit) +
                1);
  char buffer[65536];
  while (bytes.size() <= xmp_size_limit) {
    const std::size_t want = std::min(sizeof buffer, xmp_size_limit + 1 - bytes.size());
    auto got = base::file_ops().read(file->get(), buffer, want);
    if (!got) {
      if (got.error().code == EINTR) continue;
      return std::nullopt;
    }
    if (*got == 0) break;
    bytes.append(buffer, *got);
  }
  if (bytes.size() > xmp_size_limit) return std::nullopt;
  return bytes;
}

base::Result<XmpValues, XmpError> parse_xmp(std::string_view bytes) {
  if (bytes.size() > xmp_size_limit) return base::fail(XmpError{XmpErrorKind::TooLarge, {}});
  const std::string text = to_valid_utf8(bytes);
  constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
  std::string_view body = text;
  while (body.starts_with(byte_order_mark)) body.remove_prefix(byte_order_mark.size());

  auto tree = xml::parse(body, xmp_node_limit);
  if (!tree) return base::fail(XmpError{XmpErrorKind::Malformed, std::move(tree.error())});

  std::vector<std::uint32_t> descriptions;
  for (std::uint32_t n = 0; n < tree->nodes.size(); ++n) {
    if (tree->is(tree->nodes[n], rdf_namespace, "Description")) descriptions.push_back(n);
  }
  XmpValues values;
  read_descriptions(*tree, descriptions, values);
  if (!values.flag && values.rejected) values.flag = Flag::Rejected;
  return values;
}

std::vector<std::string> parse_keyword_list(std::string_view text) {
  std::vector<std::string> keywords;
  std::unordered_set<std::string> seen;  // ASCII-lowered, so that any count stays linear
  std::size_t start = 0;
  // The catalogue keeps no more per photo, and one list item may hold any number of them.
  while (start <= text.size() && keywords.size() < keywords_per_photo) {
    std::size_t stop = text.find_first_of(",;", start);
    if (stop == std::string_view::npos) stop = text.size();
    if (std::optional<std::string> keyword = clean_keyword(text.substr(start, stop - start))) {
      if (seen.insert(ascii_lower(*keyword)).second) keywords.push_back(std::move(*keyword));
    }
    start = stop + 1;
  }
  return keywords;
}

std::string clean_text_field(std::string_view text) {
  std::string kept;
  kept.reserve(std::min(text.size(), text_field_limit * 4));
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size() && count < text_field_limit;) {
    const char32_t c = decode_utf8(text, pos);
    if (c == U'\n' || (c >= 0x20 && (c < 0x7F || c > 0x9F))) {
      append_utf8(kept, c);
      ++count;
    }
  }
  return kept;
}

}  // namespace photo_app::catalog
