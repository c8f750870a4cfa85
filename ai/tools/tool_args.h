// The argument types of the ten assistant tools, each with its one field description (the
// source of both its JSON Schema and its reader; see arg_fields.h). Plain values: ranges and
// names are checked by each tool, defaults applied by each tool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ai/tools/arg_fields.h"

namespace photo_app::ai {

using PhotoIds = std::vector<std::int64_t>;

// app_status
struct NoArgs {
  // There are no members to compare, so two of these are always equal.
  friend bool operator==(const NoArgs&, const NoArgs&) = default;
};

// search_photos
struct SearchArgs {
  // Left out, it adds no text filter; search_photos cuts it to 200 characters.
  std::optional<std::string> query;
  // search_photos lowers anything above 5 to 5, so 9 asks for five stars.
  std::optional<std::uint8_t> min_rating;
  // Takes "not_rejected" where TagArgs::flag takes "none"; the two fields are read by different
  // code.
  std::optional<std::string> flag;
  std::optional<std::string> label;
  // Chooses the set of photos that is searched, while query filters inside that set, so the two
  // can be combined.
  std::optional<std::string> keyword;
  // Both dates include their own day, and a photo without a date is dropped as soon as either is
  // given.
  std::optional<std::string> taken_after;
  std::optional<std::string> taken_before;
  // Three cases: absent gives all photos, true is filtered by the query, false by the walk over
  // its rows.
  std::optional<bool> edited;
  // Counts photos returned after every filter; search_photos brings it into 1 to 500.
  std::optional<std::uint64_t> limit;
  // Compares the optionals too, so a limit left out differs from a limit of 100 although both
  // search alike.
  friend bool operator==(const SearchArgs&, const SearchArgs&) = default;
};

// get_photo
struct IdArgs {
  // Not optional: get_photo looks up exactly this id and never falls back to the selection or the
  // current photo.
  std::int64_t id = 0;
  friend bool operator==(const IdArgs&, const IdArgs&) = default;
};

// select_photos
struct SelectArgs {
  // Order matters, as the first id becomes the active photo.
  PhotoIds ids;
  friend bool operator==(const SelectArgs&, const SelectArgs&) = default;
};

// tag_photos
struct TagArgs {
  // Absent and empty are different: resolve_photo_ids replaces an absent list with the selection
  // or the current photo, but refuses an empty one.
  std::optional<PhotoIds> ids;
  // 0 is a real value, no stars, and not the same as leaving the rating out.
  std::optional<std::uint8_t> rating;
  // Read by flag_from_name, where "none" is a value of its own and differs from an absent flag.
  std::optional<std::string> flag;
  std::optional<std::string> label;
  // The two lists are carried differently in TagChange: words to add are normalised, words to
  // remove stay as sent.
  std::optional<std::vector<std::string>> add_keywords;
  std::optional<std::vector<std::string>> remove_keywords;
  // Empty text is still a value, distinct from a title that was not sent.
  std::optional<std::string> title;
  std::optional<std::string> caption;
  friend bool operator==(const TagArgs&, const TagArgs&) = default;
};

// apply_look
struct LookArgs {
  std::optional<PhotoIds> ids;
  // Kept as the text that was sent, so a name that matches no look can be answered with
  // unknown_look_error.
  std::string look;
  // In per cent, so half strength is 50 and not 0.5.
  std::optional<float> strength;
  friend bool operator==(const LookArgs&, const LookArgs&) = default;
};

// adjust
struct AdjustArgs {
  std::optional<PhotoIds> ids;
  // Decides how every amount below is read. With exposure 1 on a photo at 0.5, add means 1.5 and
  // set means 1.
  std::optional<std::string> mode;
  // The seventeen amounts from here to grain have the names and order of kAdjustAmounts, and
  // AdjustChange::amounts stores them by that position: exposure is 0, grain is 16. A new amount
  // has to go into each of these places alike.
  std::optional<float> exposure;
  std::optional<float> contrast;
  std::optional<float> highlights;
  std::optional<float> shadows;
  std::optional<float> whites;
  std::optional<float> blacks;
  std::optional<float> temperature;
  std::optional<float> tint;
  std::optional<float> vibrance;
  std::optional<float> saturation;
  std::optional<float> texture;
  std::optional<float> clarity;
  std::optional<float> dehaze;
  std::optional<float> sharpen;
  std::optional<float> noise_reduction;
  std::optional<float> vignette;
  std::optional<float> grain;
  // Not one of the amounts, so AdjustChange holds it apart. Being optional, it keeps false
  // distinct from not sent.
  std::optional<bool> black_white;
  friend bool operator==(const AdjustArgs&, const AdjustArgs&) = default;
};

// auto_tone
struct IdsArgs {
  std::optional<PhotoIds> ids;
  friend bool operator==(const IdsArgs&, const IdsArgs&) = default;
};

// crop_straighten
struct CropArgs {
  // One photo only, unlike the id lists of the other changing tools, and with no fallback to the
  // selection.
  std::int64_t id = 0;
  // The edges are fractions, not pixels: on a photo 6000 wide, left 0.25 is 1500 pixels in. Each
  // edge is optional by itself, so one can be sent without the others.
  std::optional<float> left;
  std::optional<float> top;
  std::optional<float> right;
  std::optional<float> bottom;
  // The edges are measured on the photo after this turn, so the same fractions frame a different
  // area when the angle changes.
  std::optional<float> angle;
  friend bool operator==(const CropArgs&, const CropArgs&) = default;
};

// export_photos
struct ExportArgs {
  std::optional<PhotoIds> ids;
  std::optional<std::string> format;
  // In pixels; left out, the photo is exported at full size.
  std::optional<std::uint32_t> long_edge;
  std::optional<std::uint8_t> quality;
  friend bool operator==(const ExportArgs&, const ExportArgs&) = default;
};

// The descriptions are the exact texts shown to the assistant.
inline constexpr std::string_view kIdsForSelection = "Photo ids; leave out for the selection.";

// An empty field list still lets app_status read its arguments the way the other tools do.
template <>
struct ArgsSpec<NoArgs> {
  static constexpr std::string_view name = "NoArgs";
  static constexpr std::tuple<> fields{};
};

// Each Field ties an argument name to the member it fills, and the member pointer supplies the
// type. A member added to the struct needs an entry here too, or it is neither described to the
// assistant nor read.
template <>
struct ArgsSpec<SearchArgs> {
  using A = SearchArgs;
  static constexpr std::string_view name = "SearchArgs";
  // The numbers in the texts are repeated by hand: "default 100, at most 500" must follow
  // kDefaultLimit and kMaxLimit, and the date texts the inclusive comparison in keep_row.
  static constexpr std::tuple fields{
      Field{"query", &A::query,
            "Words found in the file name, keywords, camera, lens, title or caption."},
      Field{"min_rating", &A::min_rating, "Only photos with at least this many stars (0 to 5)."},
      Field{"flag", &A::flag, "picked, rejected or not_rejected."},
      Field{"label", &A::label, "red, yellow, green, blue or purple."},
      Field{"keyword", &A::keyword, "Only photos with this keyword."},
      Field{"taken_after", &A::taken_after, "Taken on or after this date, YYYY-MM-DD."},
      Field{"taken_before", &A::taken_before, "Taken on or before this date, YYYY-MM-DD."},
      Field{"edited", &A::edited, "Only edited (true) or unedited (false) photos."},
      Field{"limit", &A::limit, "At most this many, newest first (default 100, at most 500)."},
  };
};

template <>
struct ArgsSpec<IdArgs> {
  static constexpr std::string_view name = "IdArgs";
  static constexpr std::tuple fields{
      Field{"id", &IdArgs::id, "The photo id from search_photos."},
  };
};

template <>
struct ArgsSpec<SelectArgs> {
  static constexpr std::string_view name = "SelectArgs";
  static constexpr std::tuple fields{
      Field{"ids", &SelectArgs::ids,
            "Photo ids from search_photos; the first becomes the active photo."},
  };
};

// title and caption have no description, so their names must speak for themselves.
template <>
struct ArgsSpec<TagArgs> {
  using A = TagArgs;
  static constexpr std::string_view name = "TagArgs";
  static constexpr std::tuple fields{
      Field{"ids", &A::ids, "Photo ids; leave out for the photos the user has selected."},
      Field{"rating", &A::rating, "Stars, 0 to 5."},
      Field{"flag", &A::flag, "picked, rejected or none."},
      Field{"label", &A::label, "red, yellow, green, blue, purple or none."},
      Field{"add_keywords", &A::add_keywords, "Keywords to add."},
      Field{"remove_keywords", &A::remove_keywords, "Keywords to take off."},
      Field{"title", &A::title},
      Field{"caption", &A::caption},
  };
};

template <>
struct ArgsSpec<LookArgs> {
  using A = LookArgs;
  static constexpr std::string_view name = "LookArgs";
  // unknown_look_error sends the assistant back to this list, so it has to name every look the
  // tool should be asked for. The line breaks inside the text are part of what is sent.
  static constexpr std::tuple fields{
      Field{"ids", &A::ids, kIdsForSelection},
      Field{"look", &A::look,
            "One of: natural, vivid, soft, golden_hour, cool_morning, landscape, portrait, "
            "faded_film,\nfilm, vintage, cinematic, teal_orange, fresh, black_white, bw_strong, "
            "bw_soft, selenium,\nsepia, fix_backlight, bluer_sky, less_noise."},
      Field{"strength", &A::strength, "0 to 100 per cent (default 100)."},
  };
};

template <>
struct ArgsSpec<AdjustArgs> {
  using A = AdjustArgs;
  static constexpr std::string_view name = "AdjustArgs";
  // The ranges here are only text; a value outside them is caught when the tool checks it, so text
  // and check must agree.
  static constexpr std::tuple fields{
      Field{"ids", &A::ids, kIdsForSelection},
      Field{"mode", &A::mode, "add (default): change by these amounts; set: use these values."},
      Field{"exposure", &A::exposure, "Stops, -5 to 5."},
      Field{"contrast", &A::contrast, "-100 to 100."},
      Field{"highlights", &A::highlights},
      Field{"shadows", &A::shadows},
      Field{"whites", &A::whites},
      Field{"blacks", &A::blacks},
      Field{"temperature", &A::temperature, "Warmth, -100 (cooler) to 100 (warmer)."},
      Field{"tint", &A::tint},
      Field{"vibrance", &A::vibrance},
      Field{"saturation", &A::saturation},
      Field{"texture", &A::texture},
      Field{"clarity", &A::clarity},
      Field{"dehaze", &A::dehaze},
      Field{"sharpen", &A::sharpen, "0 to 150."},
      Field{"noise_reduction", &A::noise_reduction, "0 to 100."},
      Field{"vignette", &A::vignette},
      Field{"grain", &A::grain, "0 to 100."},
      Field{"black_white", &A::black_white},
  };
};

template <>
struct ArgsSpec<IdsArgs> {
  static constexpr std::string_view name = "IdsArgs";
  static constexpr std::tuple fields{
      Field{"ids", &IdsArgs::ids, kIdsForSelection},
  };
};

template <>
struct ArgsSpec<CropArgs> {
  using A = CropArgs;
  static constexpr std::string_view name = "CropArgs";
  // Only left explains the unit; top, right and bottom are fractions in the same way, top and
  // bottom of the height.
  static constexpr std::tuple fields{
      Field{"id", &A::id},
      Field{"left", &A::left, "Left edge as a fraction of the straightened photo's width, 0 to 1."},
      Field{"top", &A::top},
      Field{"right", &A::right},
      Field{"bottom", &A::bottom},
      Field{"angle", &A::angle, "Degrees to turn the photo to straighten it, -45 to 45."},
  };
};

template <>
struct ArgsSpec<ExportArgs> {
  using A = ExportArgs;
  static constexpr std::string_view name = "ExportArgs";
  // Keep the format names in step with unknown_format_error, which repeats them when a format is
  // refused.
  static constexpr std::tuple fields{
      Field{"ids", &A::ids, kIdsForSelection},
      Field{"format", &A::format, "jpeg (default), png, tiff, webp or heic."},
      Field{"long_edge", &A::long_edge,
            "Long side in pixels, 16 to 30000; leave out for full size. A photo is enlarged at "
            "most to\ntwice its own size; the answer says when one came out smaller."},
      Field{"quality", &A::quality, "JPEG and HEIC quality, 10 to 100 (default 88)."},
  };
};

}  // namespace photo_app::ai
