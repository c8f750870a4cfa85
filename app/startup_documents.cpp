/*
 * Gathers the recent files, the window state and the preferences of the data folder into one
 * StartupDocuments. The two parsers here work on text alone and refuse a document as a whole,
 * while the loader does the file access and treats the documents one by one, so a bad one costs no
 * more than its own fallback.
 */
#include "app/startup_documents.h"

#include <array>
#include <cmath>
#include <utility>

#include "app/json_fields.h"
#include "app/small_documents.h"
#include "base/json/reader.h"
#include "settings/read_support.h"
#include "shell/core/app.h"
#include "shell/core/recent.h"

namespace photo_app {

namespace {

namespace fs = std::filesystem;
namespace rs = settings::read_support;
using base::json::Reader;
using base::json::Token;

// Far above what 20 paths can fill; a larger file is not one of ours.
constexpr std::size_t kMaxSmallDocumentBytes = std::size_t{4} << 20;

}  // namespace

std::optional<std::vector<fs::path>> read_recent_files(std::string_view text) {
  Reader reader(text);
  std::vector<std::string> paths;
  constexpr std::array<std::string_view, 1> kKeys{"paths"};
  auto read = rs::read_record(
      reader, kKeys, "struct RecentFiles",
      [&](std::size_t) -> rs::Read<void> {
        auto list = rs::read_sequence<std::string>(reader, rs::read_string);
        if (!list) return rs::propagate(std::move(list.error()));
        paths = std::move(*list);
        return {};
      },
      rs::Fields::Required);
  // A complete record followed by anything but white space is refused too.
  if (!read || !only_white_space_left(reader)) return std::nullopt;
  return std::vector<fs::path>(paths.begin(), paths.end());
}

std::optional<WindowState> read_window_state(std::string_view text) {
  Reader reader(text);
  WindowState w;
  constexpr std::array<std::string_view, 5> kKeys{"x", "y", "width", "height", "maximized"};
  auto read = rs::read_record(
      reader, kKeys, "struct WindowState",
      [&](std::size_t i) -> rs::Read<void> {
        // The index is the key's place in kKeys: 4 is the flag, and 0 to 3 pick from `fields`
        // below, so both orders must change together.
        if (i == 4) {
          auto b = rs::read_bool(reader);
          if (!b) return rs::propagate(std::move(b.error()));
          w.maximized = *b;
          return {};
        }
        auto f = rs::json_read_f32(reader);
        if (!f) return rs::propagate(std::move(f.error()));
        std::array<float*, 4> fields{&w.x, &w.y, &w.width, &w.height};
        *fields[i] = *f;
        return {};
      },
      rs::Fields::Required);
  if (!read || !only_white_space_left(reader)) return std::nullopt;
  // NaN compares false with both bounds and would pass the size test, so finiteness is checked
  // first. A width of 599 is refused and 600 accepted; x and y have no range.
  const bool finite =
      std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.width) && std::isfinite(w.height);
  if (!finite || w.width < kWindowMinWidth || w.width > kWindowMaxSide ||
      w.height < kWindowMinHeight || w.height > kWindowMaxSide) {
    return std::nullopt;
  }
  return w;
}

StartupDocuments load_startup_documents() {
  return load_startup_documents(shell::data_dir());
}

StartupDocuments load_startup_documents(const std::optional<fs::path>& data) {
  StartupDocuments out;
  // Without a data folder the preferences are not loaded either and keep their default values.
  if (!data) return out;

  if (DocumentBytes doc = read_small_document(*data / "recent.json", kMaxSmallDocumentBytes);
      doc.status == DocumentStatus::Read) {
    if (auto paths = read_recent_files(doc.bytes)) {
      // From the last to the first, each to the front: the file's order, the first of equal
      // paths kept, at most 20.
      for (auto it = paths->rbegin(); it != paths->rend(); ++it) {
        // A file listing a, b, a adds a, then b, then a again, and leaves a, b.
        shell::add_recent_path(out.recent, *it, shell::kRecentMax);
      }
    }
  }
  if (DocumentBytes doc = read_small_document(*data / "window.json", kMaxSmallDocumentBytes);
      doc.status == DocumentStatus::Read) {
    out.window = read_window_state(doc.bytes);
  }
  out.preferences = load_preferences(*data);
  return out;
}

}  // namespace photo_app
