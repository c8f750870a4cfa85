// One window per user: the first start holds an exclusive lock on instance.lock in the data
// folder; a later start writes its files into the inbox folder, waits until the running window
// has taken them and ends. The running window's watcher reads the inbox on a thread of its own
// and sends every list of paths on `open_requests`.
//
// The inbox is trusted only as far as the file system vouches for it: the data folder and the
// inbox are private (0700) when this program makes them, an inbox that is a link or belongs to
// another user makes every start independent, and the watcher takes only regular files of our
// own user of at most kMaxHandOverBytes, and hands on only absolute paths of regular files.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/channel.h"
#include "platform/file_lock.h"

namespace photo_app {

// The files one start asks the running window to open, in command-line order.
using OpenRequest = std::vector<std::filesystem::path>;

inline constexpr std::chrono::milliseconds kHandOverPoll{40};
inline constexpr std::chrono::milliseconds kHandOverWait{3000};
inline constexpr std::chrono::milliseconds kInboxScan{300};
// A hand-over file is a list of paths; anything larger is not one of ours.
inline constexpr std::size_t kMaxHandOverBytes = std::size_t{1} << 20;

// The open instance.lock while it carries the lock; closing it releases the lock.
struct InstanceLock {
  platform::FileLock file;
};

enum class InstanceOutcome : std::uint8_t {
  Primary,      // this process holds the lock and watches the inbox
  Independent,  // no lock and no hand-over: this process opens its own window
  HandedOver,   // the running window took the files: end with status 0
};

struct InstanceStart {
  InstanceOutcome outcome = InstanceOutcome::Independent;
  std::optional<InstanceLock> lock;  // Primary only
  std::filesystem::path inbox;       // Primary only
};

// The single-instance step of a window start: the data folder of `app_id` (XDG data home),
// its inbox, the lock; a taken lock hands `start_paths` over. Never fails: whatever cannot be
// used makes the start independent.
InstanceStart single_instance_step(std::string_view app_id,
                                   std::span<const std::filesystem::path> start_paths);

enum class HandOver : std::uint8_t { Taken, Failed };

// Writes the paths, made absolute, as "<16 hex digits>.part" and renames it to ".json" in
// `inbox`, then checks every kHandOverPoll for kHandOverWait whether the file is gone. At the
// deadline the file is removed: when that succeeds nobody took it (Failed), when it fails the
// watcher did (Taken). A path that is not valid UTF-8, or a failed write or rename, is Failed.
HandOver hand_over_arguments(std::span<const std::filesystem::path> start_paths,
                             const std::filesystem::path& inbox);

// The hand-over file's bytes: a compact JSON array of the paths' strings; none when one is not
// valid UTF-8.
std::optional<std::string> hand_over_text(std::span<const std::filesystem::path> paths);
// A JSON array of strings (white space allowed around tokens); anything else is none.
std::optional<OpenRequest> parse_hand_over(std::string_view text);

// One round of the watcher: the inbox's "*.json" entries by last-write time (ties by path);
// each that is a regular file of our user within the size limit is read and removed, and, when
// both succeed, parsed. The lists in that order, each keeping only absolute paths of regular
// files. Other entries stay where they are, unread.
std::vector<OpenRequest> take_inbox_round(const std::filesystem::path& inbox);

// The watcher: every kInboxScan a round, whose lists go out on `open_requests` one message
// each. Ends, releasing the lock, when a send finds the receiver gone.
void watch_inbox(std::filesystem::path inbox, InstanceLock lock,
                 gui::Sender<OpenRequest> open_requests);

}  // namespace photo_app
