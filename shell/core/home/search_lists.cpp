/*
 * Searches the start screen's lists lazily, so a caller can take hits one at a time and stop or
 * resume between them. The start functions build a pass over one list, and each call of next
 * scores entries from the stored position until one matches. Recent files are first split into a
 * displayed name and folder. The passes keep views of the list and query, which must outlive them;
 * the hits own their texts. start_sort_hits then orders what was collected.
 */
#include "shell/core/home/search_lists.h"

#include <algorithm>

#include "base/utf8.h"
#include "shell/core/search.h"

namespace shell::home {

namespace {

namespace fs = std::filesystem;

// "/a/b/" names the file "/a/b"; a root stays what it is.
fs::path without_trailing_separator(const fs::path& path) {
  // A trailing separator leaves an empty filename, so the parent is the file itself. "/" has no
  // relative part and is kept.
  if (path.has_relative_path() && !path.has_filename()) return path.parent_path();
  return path;
}

// A path whose separators are single and which does not end in one: its name is what follows
// the last separator and its folder what precedes it (the root for a file at the root), as the
// path's own parsing gives them, without the components being made.
bool is_plain(std::string_view s) {
  return s.find("//") == std::string_view::npos && (s.empty() || s.back() != '/');
}

}  // namespace

std::string recent_file_name(const fs::path& path) {
  const std::string_view s = path.native();
  // For "/a/b.txt" the last separator is at 2, giving "b.txt". Doubled separators need the slow
  // path: cutting "/a//b" at its last one would leave the folder as "/a/", not "/a".
  if (is_plain(s)) {
    const std::size_t last = s.rfind('/');
    return base::to_valid_utf8(last == std::string_view::npos ? s : s.substr(last + 1));
  }
  return base::to_valid_utf8(without_trailing_separator(path).filename().native());
}

std::string recent_file_folder(const fs::path& path) {
  const std::string_view s = path.native();
  if (is_plain(s)) {
    const std::size_t last = s.rfind('/');
    if (last == std::string_view::npos) return {};  // a name alone, or nothing
    // Cutting at 0 would give an empty folder for "/b", which means no parent.
    if (last == 0) return "/";
    return base::to_valid_utf8(s.substr(0, last));
  }
  const fs::path file = without_trailing_separator(path);
  // parent_path of "/" is "/" again, so without this test a root would be listed inside itself.
  if (!file.has_relative_path()) return {};  // a root has no parent
  return base::to_valid_utf8(file.parent_path().native());
}

EntryPass::EntryPass(std::span<const StartEntryText> list, std::string_view query, HitKind source,
                     std::size_t position)
    : list_(list), query_(query), source_(source), position_(position) {}

std::optional<StartHit> EntryPass::next() {
  std::string other;
  while (position_ < list_.size()) {
    // Advances before scoring, so after a hit at index 4 position() is 5, and a new pass started
    // there neither repeats nor skips an entry.
    const std::size_t at = position_++;
    const StartEntryText& entry = list_[at];
    // The space keeps the last word of the description from joining the first keyword.
    other.assign(entry.description);
    other.push_back(' ');
    other.append(entry.keywords);
    const std::optional<std::uint32_t> score = search_match_score(query_, entry.title, other);
    if (!score) continue;
    return StartHit{.file = std::nullopt,
                    .title = std::string(entry.title),
                    .detail = std::string(entry.description),
                    .position = at,
                    .score = *score,
                    .source = source_};
  }
  return std::nullopt;
}

FilePass::FilePass(std::span<const RecentEntry> list, std::string_view query, std::size_t position)
    : list_(list), query_(query), position_(position) {}

std::optional<StartHit> FilePass::next() {
  while (position_ < list_.size()) {
    const std::size_t at = position_++;
    const RecentEntry& entry = list_[at];
    std::string name = recent_file_name(entry.path);
    std::string folder = recent_file_folder(entry.path);
    // The name is the primary text and the folder the secondary one. Both are scored as displayed,
    // after UTF-8 repair, and are moved into the hit only on a match.
    const std::optional<std::uint32_t> score = search_match_score(query_, name, folder);
    if (!score) continue;
    return StartHit{.file = entry,
                    .title = std::move(name),
                    .detail = std::move(folder),
                    .position = at,
                    .score = *score,
                    .source = HitKind::File};
  }
  return std::nullopt;
}

EntryPass start_search_list_a(std::span<const StartEntryText> list, std::string_view query,
                              std::size_t position) {
  return EntryPass(list, query, HitKind::Task, position);
}

EntryPass start_search_list_b(std::span<const StartEntryText> list, std::string_view query,
                              std::size_t position) {
  return EntryPass(list, query, HitKind::Template, position);
}

FilePass start_search_files(std::span<const RecentEntry> list, std::string_view query,
                            std::size_t position) {
  return FilePass(list, query, position);
}

void start_sort_hits(std::vector<StartHit>& hits) {
  // Positions count within one list, so hits from different lists can tie on both fields; the
  // stable sort then keeps the order they were collected in. Scores 7, 9, 9 at positions 0, 4, 2
  // come out as positions 2, 4, 0.
  std::stable_sort(hits.begin(), hits.end(), [](const StartHit& a, const StartHit& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.position < b.position;
  });
}

}  // namespace shell::home
