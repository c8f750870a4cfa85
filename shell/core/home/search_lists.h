// The start screen's search over its lists: one lazy pass per list (the tasks, the sizes and
// templates, the recent files), each scoring every entry once with search_match_score, and the
// order the hits are listed in. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell::home {

// Which list a hit came from; also the group it is listed under.
enum class HitKind : std::uint8_t { Task = 0, Template = 1, File = 2 };

// The three texts of a task, size or template that the search reads. Views into the caller's
// list, which outlives the pass.
struct StartEntryText {
  std::string_view title;
  std::string_view description;
  std::string_view keywords;  // further words separated by spaces, never shown
};

// A recent file as the start screen keeps it: its path and a tag byte the hit carries along.
struct RecentEntry {
  std::filesystem::path path;
  std::uint8_t tag = 0;
};

struct StartHit {
  std::optional<RecentEntry> file;  // files only; a list entry is its kind and position
  std::string title;                // the entry's title, or the file's name
  std::string detail;               // the entry's description, or the file's folder
  std::size_t position = 0;         // index in its list, counting every entry
  std::uint32_t score = 0;
  HitKind source = HitKind::Task;
};

// One pass over an entry list. `next` scores entries until one matches and yields its hit;
// none once the list is done. The position counts every entry examined.
class EntryPass {
 public:
  EntryPass(std::span<const StartEntryText> list, std::string_view query, HitKind source,
            std::size_t position = 0);
  std::optional<StartHit> next();
  std::size_t position() const { return position_; }

 private:
  std::span<const StartEntryText> list_;
  std::string_view query_;
  HitKind source_;
  std::size_t position_;
};

// One pass over the recent files: the file's name against its folder.
class FilePass {
 public:
  FilePass(std::span<const RecentEntry> list, std::string_view query, std::size_t position = 0);
  std::optional<StartHit> next();
  std::size_t position() const { return position_; }

 private:
  std::span<const RecentEntry> list_;
  std::string_view query_;
  std::size_t position_;
};

// The first list (tasks), the second (sizes then templates), the recent files.
EntryPass start_search_list_a(std::span<const StartEntryText> list, std::string_view query,
                              std::size_t position = 0);
EntryPass start_search_list_b(std::span<const StartEntryText> list, std::string_view query,
                              std::size_t position = 0);
FilePass start_search_files(std::span<const RecentEntry> list, std::string_view query,
                            std::size_t position = 0);

// What a recent file is listed as: its last component (ill-formed UTF-8 as U+FFFD; empty for a
// root), and its parent folder as displayed (empty without a parent). A trailing separator
// names the same file.
std::string recent_file_name(const std::filesystem::path& path);
std::string recent_file_folder(const std::filesystem::path& path);

// Higher score first, then lower position; hits equal in both keep their order.
void start_sort_hits(std::vector<StartHit>& hits);

}  // namespace shell::home
