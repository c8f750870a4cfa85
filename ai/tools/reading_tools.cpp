// app_status, search_photos and get_photo: they read the Editor's state and the catalogue and
// answer at once; nothing changes.
#include <algorithm>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "ai/tools/runner.h"
#include "catalog/export_helpers.h"
#include "catalog/photos.h"
#include "catalog/search.h"
#include "catalog/text.h"
#include "settings/compare.h"
#include "settings/write_json.h"

namespace photo_app::ai {

namespace {

namespace json = base::json;

// Longer search text is cut to this length and still searched, not refused.
constexpr std::size_t kQueryChars = 200;
constexpr std::size_t kKeywordChars = 100;
// A limit left out becomes 100, and a given one is pulled into 1 to 500: 0 gives 1 photo at most,
// 9000 gives 500.
constexpr std::uint64_t kDefaultLimit = 100;
constexpr std::uint64_t kMaxLimit = 500;

// The switch has no default; the return after it covers a value outside the enumerators, which
// reads as "library".
std::string_view workspace_name(library::Mode mode) {
  switch (mode) {
    case library::Mode::Library:
      return "library";
    case library::Mode::Edit:
      return "edit";
    case library::Mode::Map:
      return "map";
    case library::Mode::Slideshow:
      return "slideshow";
  }
  return "library";
}

// The words are the ones flag_from_name accepts, so a flag read here can be sent back to tag a
// photo.
std::string_view flag_name(catalog::Flag flag) {
  switch (flag) {
    case catalog::Flag::Picked:
      return "picked";
    case catalog::Flag::Rejected:
      return "rejected";
    case catalog::Flag::None:
      break;
  }
  return "none";
}

// Unknown is reported as "none", so a label the app can't name looks the same as no label.
std::string_view label_name(catalog::ColorLabel label) {
  switch (label) {
    case catalog::ColorLabel::Red:
      return "red";
    case catalog::ColorLabel::Yellow:
      return "yellow";
    case catalog::ColorLabel::Green:
      return "green";
    case catalog::ColorLabel::Blue:
      return "blue";
    case catalog::ColorLabel::Purple:
      return "purple";
    case catalog::ColorLabel::None:
    case catalog::ColorLabel::Unknown:
      break;
  }
  return "none";
}

json::Value ids_value(const std::vector<std::int64_t>& ids) {
  json::Array out;
  out.reserve(ids.size());
  for (const std::int64_t id : ids) out.emplace_back(id);
  return out;
}

json::Value row_value(const catalog::PhotoRow& row) {
  return json::Object{
      {"id", row.id},         {"file", row.file_name},       {"copy", row.copy_name},
      {"rating", row.rating}, {"flag", flag_name(row.flag)}, {"label", label_name(row.label)},
      {"taken", row.taken},   {"edited", row.edited},        {"missing", false},
  };
}

// Whether the row passes the filters the query leaves to the walk: unedited only, and the
// dates compared as text (the stored "YYYY-MM-DDTHH:MM:SS" sorts as the date does).
bool keep_row(const catalog::PhotoRow& row, const SearchArgs& args) {
  // The test is true only when false was sent; an absent filter passes both kinds. Edited only
  // (true) is left to the query.
  if (args.edited == false && row.edited) return false;
  // The stored text is longer than the date, so a photo from the day itself sorts after it and
  // stays: "2024-05-01T08:00:00" is not below "2024-05-01". A photo with no date is empty text,
  // sorts first and is dropped.
  if (args.taken_after && std::string_view(row.taken) < *args.taken_after) return false;
  if (args.taken_before) {
    // Without this test an empty date would sort before the bound and slip through as an old
    // photo.
    if (row.taken.size() < 10) return false;
    // Only the day part is compared. With the time left on, "2024-05-01T08:00:00" would sort after
    // "2024-05-01" and the last day would be lost.
    if (std::string_view(row.taken).substr(0, 10) > *args.taken_before) return false;
  }
  return true;
}

}  // namespace

// Builds its answer from the Editor's state alone, with no catalogue query. A closed library is an
// ordinary answer here, while search_photos and get_photo refuse it with no_library_error.
ToolRun app_status(const CallScope& scope, const base::json::Value& args) {
  if (auto read = read_tool_args<NoArgs>(args); !read) return read.error();
  const library::EditorState& editor = scope.editor.state;
  if (!editor.library) {
    return ToolOutput{"No library is open; the start screen is showing.", std::nullopt,
                      std::nullopt};
  }
  const library::Library& library = *editor.library;
  const std::string_view workspace = workspace_name(editor.mode);
  // scope.library can be read without a test because run_tool fills it from this same state, so it
  // is set whenever a library is open. "photos" counts the whole library, "showing" the photos in
  // the current view's list.
  json::Object data{
      {"library", *scope.library},
      {"photos", library.counts.all},
      {"picked", library.counts.picked},
      {"edited", library.counts.edited},
      {"showing", library.photos.size()},
      {"selected", ids_value(library.selection)},
      {"active", library.current ? json::Value(*library.current) : json::Value()},
      {"workspace", workspace},
  };
  std::string text =
      fmt::format("Library \"{}\" with {} photos; {} shown, {} selected, in {}.", *scope.library,
                  library.counts.all, library.photos.size(), library.selection.size(), workspace);
  return ToolOutput{std::move(text), json::Value(std::move(data)), std::nullopt};
}

// Filters in two steps: the query takes text, rating, flag, label and edited only, then keep_row
// drops what the query was not asked about. A bad argument is refused before the catalogue is
// read.
ToolRun search_photos(const CallScope& scope, const base::json::Value& args) {
  auto read = read_tool_args<SearchArgs>(args);
  if (!read) return read.error();
  SearchArgs& a = *read;
  library::EditorState& editor = scope.editor.state;
  if (!editor.library) return no_library_error();
  // keep_row compares dates as plain text, which is right only for the exact YYYY-MM-DD shape, so
  // both are checked first.
  if (auto d = check_date_arg(a.taken_after); !d) return d.error();
  if (auto d = check_date_arg(a.taken_before); !d) return d.error();

  catalog::PhotoQuery query;
  if (a.query) query.text = catalog::truncate_chars(*a.query, kQueryChars);
  // A rating above 5 is lowered to 5 instead of refused, and one left out becomes 0.
  query.min_rating = a.min_rating ? std::min<std::uint8_t>(*a.min_rating, 5) : 0;
  // Matched here and not by flag_from_name, because the filter knows "not_rejected" and has no
  // "none".
  if (a.flag) {
    if (*a.flag == "picked") {
      query.flag = catalog::FlagFilter::Picked;
    } else if (*a.flag == "rejected") {
      query.flag = catalog::FlagFilter::Rejected;
    } else if (*a.flag == "not_rejected") {
      query.flag = catalog::FlagFilter::NotRejected;
    } else {
      return invalid_arguments("flag is picked, rejected or not_rejected.");
    }
  }
  if (a.label) {
    auto label = label_from_name(*a.label);
    if (!label) return label.error();
    // "none" passes the check but sets no filter, so photos of every label come back.
    if (*label != catalog::ColorLabel::None) query.label = static_cast<std::uint8_t>(*label);
  }
  query.edited = a.edited == true;
  catalog::PhotoScope source = catalog::scope::All{};
  if (a.keyword)
    source = catalog::scope::Keyword{catalog::truncate_chars(*a.keyword, kKeywordChars)};

  // The newest-first order decides which photos survive the limit below, as the walk stops once it
  // is reached.
  auto rows = catalog::query_photos(editor.library->catalog, source, query,
                                    catalog::PhotoSort::TakenNewest);
  if (!rows) return catalog_failure_error(rows.error());
  // The limit counts rows that passed keep_row, so it is applied in the walk and not in the query.
  // With limit 2, unedited only and rows edited, unedited, unedited, both unedited photos are
  // returned; stopping after two rows would give one.
  const std::uint64_t limit =
      std::clamp<std::uint64_t>(a.limit.value_or(kDefaultLimit), 1, kMaxLimit);
  json::Array photos;
  for (const catalog::PhotoRow& row : *rows) {
    if (photos.size() >= limit) break;
    if (keep_row(row, a)) photos.push_back(row_value(row));
  }
  // The count is of the photos returned, not of all matches: 800 matches with no limit sent read
  // "100 photos found." It is taken before the array is moved into the answer.
  std::string text = fmt::format("{} photos found.", photos.size());
  return ToolOutput{std::move(text), json::Value(json::Object{{"photos", std::move(photos)}}),
                    std::nullopt};
}

// Looks the id up in the catalogue itself, so the photo need not be selected or in the current
// view.
ToolRun get_photo(const CallScope& scope, const base::json::Value& args) {
  auto read = read_tool_args<IdArgs>(args);
  if (!read) return read.error();
  library::EditorState& editor = scope.editor.state;
  if (!editor.library) return no_library_error();
  auto found = catalog::read_photo(editor.library->catalog, read->id);
  if (!found) return photo_not_found_error(read->id);
  const catalog::Photo& p = *found;
  const std::filesystem::path parent = std::filesystem::path(p.path).parent_path();
  json::Array keywords;
  for (const std::string& k : p.keywords) keywords.emplace_back(k);
  // Stays null unless both coordinates are known; otherwise it is a pair, latitude first.
  json::Value gps;
  if (p.lat && p.lon) gps = json::Array{json::Value(*p.lat), json::Value(*p.lon)};
  json::Object data{
      {"id", p.id},
      {"file", p.file_name},
      {"folder", parent.empty() ? json::Value() : json::Value(path_to_text(parent))},
      {"width", p.width},
      {"height", p.height},
      {"bytes", p.size},
      {"taken", p.taken},
      {"camera", p.camera},
      {"lens", p.lens},
      {"exposure", catalog::exposure_summary(p)},
      {"gps", std::move(gps)},
      {"rating", p.rating},
      {"flag", flag_name(p.flag)},
      {"label", label_name(p.label)},
      {"title", p.title},
      {"caption", p.caption},
      {"keywords", std::move(keywords)},
      {"edited", settings::is_edited(p.settings)},
      {"develop", settings::settings_to_value(p.settings)},
  };
  std::string text = fmt::format("{}, {} \u00d7 {} px.", p.file_name, p.width, p.height);
  return ToolOutput{std::move(text), json::Value(std::move(data)), std::nullopt};
}

}  // namespace photo_app::ai
