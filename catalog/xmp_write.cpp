/*
 * Builds the text of an XMP packet from a photo's values, places such a packet inside JPEG bytes,
 * and stores it as a sidecar file. write_sidecar gathers attribute lines and child elements
 * separately, then joins them between fixed header and footer lines. Free text passes through
 * append_escaped on its way in, while fixed words and numbers go in directly. store_sidecar checks
 * what already stands at the target before it has the packet built and written, whereas
 * embed_xmp_in_jpeg takes a finished packet from its caller. No state is kept between calls.
 */
#include "catalog/xmp_write.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "catalog/text.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace photo_app::catalog {

namespace {

struct CameraRawNumber {
  std::string_view property;
  float (*field)(const settings::Settings&);
  int decimals;
};

// Other applications read these in the fields' own units; nothing is scaled.
constexpr CameraRawNumber camera_raw_numbers[] = {
    {"Exposure2012", [](const settings::Settings& s) { return s.exposure; }, 2},
    {"Contrast2012", [](const settings::Settings& s) { return s.contrast; }, 0},
    {"Highlights2012", [](const settings::Settings& s) { return s.highlights; }, 0},
    {"Shadows2012", [](const settings::Settings& s) { return s.shadows; }, 0},
    {"Whites2012", [](const settings::Settings& s) { return s.whites; }, 0},
    {"Blacks2012", [](const settings::Settings& s) { return s.blacks; }, 0},
    {"Texture", [](const settings::Settings& s) { return s.texture; }, 0},
    {"Clarity2012", [](const settings::Settings& s) { return s.clarity; }, 0},
    {"Dehaze", [](const settings::Settings& s) { return s.dehaze; }, 0},
    {"Vibrance", [](const settings::Settings& s) { return s.vibrance; }, 0},
    {"Saturation", [](const settings::Settings& s) { return s.saturation; }, 0},
    {"IncrementalTemperature", [](const settings::Settings& s) { return s.temperature; }, 0},
    {"IncrementalTint", [](const settings::Settings& s) { return s.tint; }, 0},
    {"PostCropVignetteAmount", [](const settings::Settings& s) { return s.effects.vignette; }, 0},
};

// An empty result tells write_sidecar to leave the attribute out, so ColorLabel::None writes no
// label at all.
std::string_view label_word(ColorLabel label) {
  switch (label) {
    case ColorLabel::Red:
      return "Red";
    case ColorLabel::Yellow:
      return "Yellow";
    case ColorLabel::Green:
      return "Green";
    case ColorLabel::Blue:
      return "Blue";
    case ColorLabel::Purple:
      return "Purple";
    default:
      return {};
  }
}

// Unlike a label, Flag::None has a word of its own, so an explicit "no flag" stays distinct from
// an absent one. The switch has no default; a value outside the enumerators falls through to the
// empty view and is not written.
std::string_view flag_word(Flag flag) {
  switch (flag) {
    case Flag::None:
      return "none";
    case Flag::Picked:
      return "picked";
    case Flag::Rejected:
      return "rejected";
  }
  return {};
}

// Does not escape the value, so pass only text without markup characters. Settings text takes
// append_escaped instead.
std::string attribute(std::string_view name, std::string_view value) {
  return fmt::format("{}=\"{}\"", name, value);
}

// The text escaped, appended to `out` (escape_xml).
void append_escaped(std::string& out, std::string_view text) {
  // Printable ASCII other than the five markup characters stays as it is. Settings text is
  // nearly all such bytes, so runs of them are copied whole; everything else goes the slow way.
  static constexpr auto plain = [] {
    // Bytes from 0x80 up stay false, which sends every multi-byte UTF-8 sequence to the decoder.
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x7F; ++c) table[static_cast<std::size_t>(c)] = true;
    for (const char c : {'"', '&', '\'', '<', '>'}) table[static_cast<unsigned char>(c)] = false;
    return table;
  }();
  // Only a starting size: entities are longer than the characters they replace, so the string may
  // still grow.
  out.reserve(out.size() + text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = pos;
    while (end < text.size() && plain[static_cast<unsigned char>(text[end])]) ++end;
    // For a&b this copies "a", the switch below adds the entity, and the next round copies "b" and
    // leaves the loop.
    out.append(text, pos, end - pos);
    if (end == text.size()) break;
    pos = end;
    // decode_utf8 has to move pos past the character, since nothing else here does and the loop
    // would not end otherwise.
    const char32_t c = decode_utf8(text, pos);
    switch (c) {
      // An XML reader turns a literal line feed inside an attribute value into a space; the
      // character reference survives.
      case U'\n':
        out += "&#10;";
        break;
      case U'"':
        out += "&quot;";
        break;
      case U'&':
        out += "&amp;";
        break;
      case U'\'':
        out += "&apos;";
        break;
      case U'<':
        out += "&lt;";
        break;
      case U'>':
        out += "&gt;";
        break;
      default:
        if (!is_control_character(c)) append_utf8(out, c);
    }
  }
}

// The settings' attribute lines, from a sanitized value and its compact text.
void append_settings_lines(const settings::Settings& s, std::string_view text,
                           std::vector<std::string>& lines) {
  lines.push_back(attribute("crs:Version", "15.0"));
  lines.push_back(attribute("crs:ProcessVersion", "11.0"));
  // The sign is always written: exposure 0.5 gives "+0.50", contrast -12 gives "-12" and zero
  // gives "+0".
  for (const CameraRawNumber& number : camera_raw_numbers) {
    // {fmt} rounds the exact binary value to nearest, ties to even, and signs negative zero.
    lines.push_back(
        fmt::format("crs:{}=\"{:+.{}f}\"", number.property, number.field(s), number.decimals));
  }
  // std::round takes halves away from zero, so 12.5 gives "13" here but "+12" in the table loop
  // above. The cast needs a finite value within the range of long long.
  const auto whole = [](float value) {
    return fmt::format("{}", static_cast<long long>(std::round(value)));
  };
  lines.push_back(attribute("crs:Sharpness", whole(s.detail.sharpen)));
  lines.push_back(attribute("crs:GrainAmount", whole(s.effects.grain)));
  lines.push_back(attribute("crs:ConvertToGrayscale", s.black_white ? "True" : "False"));
  // A rotation alone counts as a crop: edges 0, 0, 1, 1 with angle 0.5 give HasCrop "True". The
  // edges and the angle are written in either case.
  const bool full_frame = s.crop.left <= 0 && s.crop.top <= 0 && s.crop.right >= 1 &&
                          s.crop.bottom >= 1 && s.crop.angle == 0;
  lines.push_back(attribute("crs:HasCrop", full_frame ? "False" : "True"));
  lines.push_back(fmt::format("crs:CropLeft=\"{:.6f}\"", s.crop.left));
  lines.push_back(fmt::format("crs:CropTop=\"{:.6f}\"", s.crop.top));
  lines.push_back(fmt::format("crs:CropRight=\"{:.6f}\"", s.crop.right));
  lines.push_back(fmt::format("crs:CropBottom=\"{:.6f}\"", s.crop.bottom));
  lines.push_back(fmt::format("crs:CropAngle=\"{:.2f}\"", s.crop.angle));
  // Built in place: the text runs to hundreds of kilobytes for a photo with many masks.
  std::string develop = "photo:develop=\"";
  append_escaped(develop, text);
  develop += '"';
  lines.push_back(std::move(develop));
}

// One line of a language alternative holding a single default item.
void append_alternative(std::string& out, std::string_view element, std::string_view text) {
  if (text.empty()) return;
  out +=
      fmt::format("   <{0}><rdf:Alt><rdf:li xml:lang=\"x-default\">{1}</rdf:li></rdf:Alt></{0}>\n",
                  element, escape_xml(text));
}

}  // namespace

std::string write_sidecar(const XmpValues& values, const StoredDevelop* stored) {
  std::vector<std::string> lines;
  // A rating takes precedence over a rejection because both share xmp:Rating. A photo flagged
  // Rejected with 3 stars gets "3" here, and its rejection is carried by photo:flag.
  if (values.rating) {
    // The explicit <int> is needed because the arguments have different types. A rating of 7 is
    // written as "5".
    lines.push_back(attribute("xmp:Rating", fmt::format("{}", std::min<int>(*values.rating, 5))));
  } else if (values.rejected || values.flag == Flag::Rejected) {
    lines.push_back(attribute("xmp:Rating", "-1"));
  }
  if (values.label && !label_word(*values.label).empty()) {
    lines.push_back(attribute("xmp:Label", label_word(*values.label)));
  }
  if (values.flag && !flag_word(*values.flag).empty()) {
    lines.push_back(attribute("photo:flag", flag_word(*values.flag)));
  }
  // This path skips both sanitizing and serializing. Nothing checks that the text belongs to the
  // value, so the caller must keep the two in step; a null value falls back to values.settings.
  if (stored != nullptr && stored->value != nullptr) {
    append_settings_lines(*stored->value, stored->text, lines);
  } else if (values.settings) {
    // Both the camera-raw lines and the JSON come from this one copy, so they describe the same
    // settings.
    const settings::Settings s = settings::sanitized_copy(*values.settings);
    append_settings_lines(s, settings::settings_to_json(s), lines);
  }

  std::string elements;
  append_alternative(elements, "dc:title", values.title);
  append_alternative(elements, "dc:description", values.caption);
  if (!values.keywords.empty()) {
    elements += "   <dc:subject><rdf:Bag>";
    for (const std::string& keyword : values.keywords) {
      elements += "<rdf:li>" + escape_xml(keyword) + "</rdf:li>";
    }
    elements += "</rdf:Bag></dc:subject>\n";
  }

  std::size_t size = elements.size() + 1024;  // the fixed lines are well within the margin
  // The 5 covers the separator put before a line, a line feed and four spaces.
  for (const std::string& line : lines) size += line.size() + 5;
  std::string packet;
  packet.reserve(size);
  packet += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
  packet += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
  packet += fmt::format("<rdf:RDF xmlns:rdf=\"{}\">\n", rdf_namespace);
  // The tag stays open here: the namespace declarations and all gathered lines are its attributes,
  // and the ">" after the loop closes it.
  packet += "<rdf:Description rdf:about=\"\"\n";
  packet += fmt::format("xmlns:xmp=\"{}\"\n", xmp_namespace);
  packet += fmt::format("xmlns:dc=\"{}\"\n", dc_namespace);
  packet += fmt::format("xmlns:crs=\"{}\"\n", crs_namespace);
  packet += fmt::format("xmlns:photo=\"{}\"\n", photo_namespace);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The last namespace declaration already ends in a line feed, so the first line needs no
    // separator.
    if (i > 0) packet += "\n    ";
    packet += lines[i];
  }
  packet += ">\n";
  packet += elements;
  packet += "  </rdf:Description>\n";
  packet += "</rdf:RDF>\n";
  packet += "</x:xmpmeta>\n";
  packet += "<?xpacket end=\"w\"?>\n";
  return packet;
}

std::string escape_xml(std::string_view text) {
  std::string out;
  append_escaped(out, text);
  return out;
}

std::optional<std::vector<std::uint8_t>> embed_xmp_in_jpeg(std::span<const std::uint8_t> jpeg,
                                                           std::string_view packet) {
  // The segment length counts itself (2 bytes) and the 29-byte identifier.
  constexpr std::size_t overhead = 2 + 29;
  if (jpeg.size() < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8 ||
      packet.size() > jpeg_xmp_packet_limit) {
    return std::nullopt;
  }
  std::size_t at = 2;
  // Steps over the leading APPn segments, so an APP0 or Exif segment keeps its place at the front.
  // An APP0 of length 16 moves at from 2 to 20.
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] >= 0xE0 &&
         jpeg[at + 1] <= 0xEF) {
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    // The length includes its own two bytes, so anything below 2 is invalid. The loop condition
    // keeps the subtraction from wrapping, and the check keeps at within the data for the copies
    // below.
    if (length <= 1 || length > jpeg.size() - at - 2) return std::nullopt;
    at += 2 + length;
  }
  // At most 65,504 + 31 = 65,535, the largest value two bytes hold. A packet of 1,000 bytes gives
  // 1,031, stored high byte first as 04 07.
  const std::size_t segment_length = packet.size() + overhead;
  std::vector<std::uint8_t> out;
  out.reserve(jpeg.size() + 2 + segment_length);
  out.insert(out.end(), jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
  out.push_back(0xFF);
  out.push_back(0xE1);
  out.push_back(static_cast<std::uint8_t>(segment_length >> 8));
  out.push_back(static_cast<std::uint8_t>(segment_length & 0xFF));
  // The identifier is the namespace URI, 28 bytes, plus the zero byte after it; overhead counts on
  // exactly these 29.
  out.insert(out.end(), xmp_namespace.begin(), xmp_namespace.end());
  out.push_back(0);
  out.insert(out.end(), packet.begin(), packet.end());
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
  return out;
}

std::string SidecarWriteError::message() const {
  switch (kind) {
    case SidecarWriteErrorKind::NotOurs:
      return "the sidecar was made by another application";
    case SidecarWriteErrorKind::Io:
      return fmt::format("the sidecar could not be written: {}", io.message());
  }
  return {};
}

base::Result<void, SidecarWriteError> store_sidecar(const std::filesystem::path& picture,
                                                    const XmpValues& values,
                                                    const StoredDevelop* stored) {
  const std::filesystem::path target = sidecar_path(picture);
  struct stat info {};
  // lstat looks at a symbolic link itself, so a dangling link counts as something standing there
  // and is not replaced. Only the return value matters; info is not read.
  if (::lstat(target.c_str(), &info) == 0) {
    // Whatever stands there (another application's sidecar, a folder, a file we cannot read)
    // stays untouched unless it is a sidecar of ours.
    const std::optional<std::string> existing = read_sidecar_file(target);
    // A plain search of the bytes is enough because write_sidecar declares this namespace in every
    // packet, even one without settings.
    if (!existing || existing->find(photo_namespace) == std::string::npos) {
      return base::fail(SidecarWriteError{SidecarWriteErrorKind::NotOurs, {}});
    }
  } else if (errno != ENOENT) {
    // Only ENOENT shows that the name is free. After any other error, such as a denied folder, it
    // is unknown what stands there, so nothing is written.
    return base::fail(SidecarWriteError{SidecarWriteErrorKind::Io, base::IoError::last_system()});
  }
  // The whole packet is built in memory before the file is touched.
  auto written = base::write_file_atomically(target, write_sidecar(values, stored));
  if (!written) {
    return base::fail(SidecarWriteError{SidecarWriteErrorKind::Io, written.error()});
  }
  return {};
}

}  // namespace photo_app::catalog
