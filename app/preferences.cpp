/*
 * Turns the photo application's preferences into JSON and back, and links them with the object the
 * shell keeps installed. Reading runs from load_preferences through read_preferences to
 * read_field, and gives either a complete value or the defaults. json_text is the other direction
 * and writes all the fields. shell_part and with_shell take out and replace the shell's ten
 * fields, so that these can change while the application's own stay as they are.
 */
#include "app/preferences.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/json_fields.h"
#include "app/small_documents.h"
#include "base/json/reader.h"
#include "base/json/write.h"
#include "settings/read_support.h"
#include "shell/ui/preferences.h"

namespace photo_app {

namespace {

namespace fs = std::filesystem;
namespace rs = settings::read_support;
using base::json::Reader;
using base::json::Token;

// A key's position is the index that read_field receives, and its place in the array form of the
// document. "thumb_size" stands at 10, so case 10 reads it; inserting or moving a key means
// renumbering the cases.
constexpr std::array<std::string_view, 17> kKeys{
    "appearance", "language",  "on_launch",     "recent_limit", "check_updates", "recent_colors",
    "advanced",   "welcomed",  "reduce_motion", "show_guides",  "thumb_size",    "sort",
    "filmstrip",  "pro_names", "sidecars",      "import_copy",  "confirm_remove"};
// The index is stored as it is: "dark" stands at 2, so appearance becomes 2. The order must agree
// with the shell's appearance constants, which appearance_name uses to turn the number back into a
// name.
constexpr std::array<std::string_view, 3> kAppearanceNames{"system", "light", "dark"};
// Also stored by index: "last_document" gives 1, which must equal shell::kOnLaunchLastDocument for
// a saved choice to be read back unchanged.
constexpr std::array<std::string_view, 2> kOnLaunchNames{"start_screen", "last_document"};

// Far above any preferences.json this program writes; a larger file is not one of ours.
constexpr std::size_t kMaxPreferencesBytes = std::size_t{4} << 20;

// A slot is null or an array of three channels: [255, 128, 0] becomes Rgb{255, 128, 0}, [255, 128]
// is a length error, and 256 does not fit the eight-bit read.
rs::Read<std::optional<shell::Rgb>> read_colour_slot(Reader& r) {
  auto p = r.peek();
  if (!p) return base::fail(std::move(p.error()));
  // peek leaves the token in place, so null has to be consumed here, or the next read would meet
  // it again.
  if (p->token == Token::Null) {
    (void)r.next();
    return std::optional<shell::Rgb>();
  }
  std::array<std::uint8_t, 3> channels{};
  std::size_t count = 0;
  auto list = rs::read_sequence<std::uint8_t>(
      r, [](Reader& in) { return rs::read_unsigned<std::uint8_t>(in, "u8"); });
  if (!list) return base::fail(std::move(list.error()));
  if (list->size() != 3) return base::fail(rs::length_error(p->pos, "an array of 3", list->size()));
  for (std::uint8_t c : *list) channels[count++] = c;
  return std::optional<shell::Rgb>(shell::Rgb{channels[0], channels[1], channels[2]});
}

rs::Read<void> read_colours(Reader& r, std::array<std::optional<shell::Rgb>, 6>& out) {
  auto p = r.peek();
  if (!p) return rs::propagate(std::move(p.error()));
  // The slots are collected first and copied only when there are exactly six, so `out` is never
  // partly filled. A short list is not padded: five slots are an error, even if all are null.
  auto slots = rs::read_sequence<std::optional<shell::Rgb>>(r, read_colour_slot);
  if (!slots) return rs::propagate(std::move(slots.error()));
  if (slots->size() != out.size()) {
    return rs::propagate(rs::length_error(p->pos, "an array of 6", slots->size()));
  }
  std::copy(slots->begin(), slots->end(), out.begin());
  return {};
}

rs::Read<void> read_field(Reader& r, std::size_t i, Preferences& p) {
  switch (i) {
    case 0: {
      auto v = rs::read_enum_index(r, kAppearanceNames);
      if (!v) return rs::propagate(std::move(v.error()));
      p.appearance = static_cast<std::uint8_t>(*v);
      return {};
    }
    case 1: {
      auto v = settings::read_language(r);
      if (!v) return rs::propagate(std::move(v.error()));
      // `v` has two layers: the outer one says whether the read succeeded, the inner one whether a
      // language was named.
      p.language = *v ? static_cast<std::uint8_t>(**v) : shell::kLanguageUnset;
      return {};
    }
    case 2: {
      auto v = rs::read_enum_index(r, kOnLaunchNames);
      if (!v) return rs::propagate(std::move(v.error()));
      p.on_launch = static_cast<std::uint8_t>(*v);
      return {};
    }
    case 3:
      return read_into(rs::read_unsigned<std::uint64_t>(r, "u64"), p.recent_limit);
    case 4:
      return read_into(rs::read_bool(r), p.check_updates);
    case 5:
      return read_colours(r, p.recent_colors);
    case 6:
      return read_into(rs::read_bool(r), p.advanced);
    case 7:
      return read_into(rs::read_bool(r), p.welcomed);
    case 8:
      return read_into(rs::read_bool(r), p.reduce_motion);
    case 9:
      return read_into(rs::read_bool(r), p.show_guides);
    case 10:
      return read_into(rs::read_unsigned<std::uint32_t>(r, "u32"), p.thumb_size);
    case 11:
      return read_into(settings::read_sort(r), p.sort);
    case 12:
      return read_into(rs::read_bool(r), p.filmstrip);
    case 13:
      return read_into(rs::read_bool(r), p.pro_names);
    case 14:
      return read_into(rs::read_bool(r), p.sidecars);
    case 15:
      return read_into(rs::read_bool(r), p.import_copy);
    // Index 16, confirm_remove, lands here. A key added to kKeys without its own case would land
    // here too and overwrite confirm_remove.
    default:
      return read_into(rs::read_bool(r), p.confirm_remove);
  }
}

std::string_view appearance_name(std::uint8_t appearance) {
  if (appearance == shell::kAppearanceSystem) return "system";
  if (appearance == shell::kAppearanceLight) return "light";
  // Any value other than system and light is written as "dark", so the document gets a spelling
  // the reader knows.
  return "dark";
}

}  // namespace

shell::ShellPreferences Preferences::shell_part() const {
  // The values are matched by position, so they must follow the field order of ShellPreferences;
  // two swapped booleans would still compile.
  return {appearance,    language, on_launch, recent_limit,  check_updates,
          recent_colors, advanced, welcomed,  reduce_motion, show_guides};
}

std::shared_ptr<const shell::SharedPreferences> Preferences::with_shell(
    const shell::ShellPreferences& shell) const {
  // Starting from a full copy brings the application's seven fields along. A field added to the
  // shell's part needs a line here as well as in shell_part.
  auto next = std::make_shared<Preferences>(*this);
  next->appearance = shell.appearance;
  next->language = shell.language;
  next->on_launch = shell.on_launch;
  next->recent_limit = shell.recent_limit;
  next->check_updates = shell.check_updates;
  next->recent_colors = shell.recent_colors;
  next->advanced = shell.advanced;
  next->welcomed = shell.welcomed;
  next->reduce_motion = shell.reduce_motion;
  next->show_guides = shell.show_guides;
  return next;
}

bool Preferences::operator==(const Preferences& o) const {
  // A new field must join this comparison, or two values that differ only in it count as equal, in
  // same_as too.
  return shell_part() == o.shell_part() && thumb_size == o.thumb_size && sort == o.sort &&
         filmstrip == o.filmstrip && pro_names == o.pro_names && sidecars == o.sidecars &&
         import_copy == o.import_copy && confirm_remove == o.confirm_remove;
}

bool Preferences::same_as(const shell::SharedPreferences& other) const {
  // An object of another type, such as the shell's own, gives null and counts as different even
  // when the ten shared fields agree.
  const auto* photo = other.as<Preferences>();
  return photo != nullptr && *photo == *this;
}

std::string Preferences::json_text() const {
  std::string text;
  base::json::Writer out(text, base::json::Layout::Pretty);
  out.begin_object();
  out.key("appearance");
  out.string(appearance_name(appearance));
  out.key("language");
  if (const auto code = settings::written_name(static_cast<settings::Language>(language));
      !code.empty()) {
    out.string(code);
  } else {
    out.null();
  }
  out.key("on_launch");
  out.string(on_launch == shell::kOnLaunchLastDocument ? "last_document" : "start_screen");
  out.key("recent_limit");
  out.unsigned_integer(recent_limit);
  out.key("check_updates");
  out.boolean(check_updates);
  shell::write_recent_colours(out, recent_colors);
  const std::array<std::pair<std::string_view, bool>, 4> shell_flags{
      {{"advanced", advanced},
       {"welcomed", welcomed},
       {"reduce_motion", reduce_motion},
       {"show_guides", show_guides}}};
  for (const auto& [key, on] : shell_flags) {
    out.key(key);
    out.boolean(on);
  }
  out.key("thumb_size");
  out.unsigned_integer(thumb_size);
  out.key("sort");
  const std::string_view sort_name = settings::written_name(sort);
  // An order without a written name is stored as the field's default, since an empty spelling
  // would make the strict reader refuse the whole document.
  out.string(sort_name.empty() ? "taken_newest" : sort_name);
  const std::array<std::pair<std::string_view, bool>, 5> own_flags{
      {{"filmstrip", filmstrip},
       {"pro_names", pro_names},
       {"sidecars", sidecars},
       {"import_copy", import_copy},
       {"confirm_remove", confirm_remove}}};
  for (const auto& [key, on] : own_flags) {
    out.key(key);
    out.boolean(on);
  }
  out.end_object();
  return text;
}

std::optional<Preferences> read_preferences(std::string_view text) {
  Reader reader(text);
  Preferences p;
  auto read = rs::read_record(reader, kKeys, "struct Preferences",
                              [&](std::size_t i) { return read_field(reader, i, p); });
  if (!read) return std::nullopt;
  if (!only_white_space_left(reader)) return std::nullopt;
  // Too high a limit is lowered, not refused: 50 becomes 20, while 5 and 0 stay.
  p.recent_limit = std::min(p.recent_limit, kRecentLimitMax);
  return p;
}

Preferences load_preferences(const fs::path& data_folder) {
  const fs::path file = data_folder / "preferences.json";
  DocumentBytes doc = read_small_document(file, kMaxPreferencesBytes);
  if (doc.status == DocumentStatus::Read) {
    if (auto prefs = read_preferences(doc.bytes)) return std::move(*prefs);
  }
  // A document that was read but did not parse arrives here and is set aside like one that is too
  // large. With any other status the file is left where it is.
  if (doc.status == DocumentStatus::Read || doc.status == DocumentStatus::TooLarge) {
    (void)set_aside_broken(file);
  }
  return Preferences{};
}

Preferences current_preferences(const gui::App& app) {
  const auto installed = shell::preferences(app);
  // The caller gets its own copy; changes to it take effect only once it is installed.
  if (const auto* photo = installed->as<Preferences>()) return *photo;
  return Preferences{};
}

void save_preferences(const Preferences& value) {
  value.save();
}

}  // namespace photo_app
