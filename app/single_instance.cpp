/*
 * Decides whether a start becomes the primary instance, hands its paths to one already running, or
 * goes on independently. single_instance_step tries the lock in the data folder: its holder gets
 * what watch_inbox needs, while a start refused the lock calls hand_over_arguments, which leaves a
 * JSON array of paths in the inbox folder. take_inbox_round collects such files and removes each
 * one before delivering its paths. The processes share only the lock and the inbox, and the
 * removal of a file settles who acts on its paths.
 */
#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <thread>
#include <utility>

#include "base/file_ops.h"
#include "base/json/reader.h"
#include "base/json/write.h"
#include "base/utf8.h"
#include "platform/folders.h"
#include "platform/random.h"
#include "shell/core/app.h"

namespace photo_app {

namespace {

namespace fs = std::filesystem;

// The inbox as it stands, or made private when missing. False when it cannot be used: a link,
// not a folder, or another user's.
bool usable_inbox(const fs::path& inbox) {
  // lstat looks at the entry itself, so a link is refused even when it leads to a folder of ours.
  struct stat st {};
  if (::lstat(inbox.c_str(), &st) == 0) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
  }
  if (errno != ENOENT) return false;
  return shell::create_private_folder(inbox).has_value();
}

// Sixteen hex digits, the high half of each byte first: 0x3f becomes "3f". None when the system
// gives no random bytes.
std::optional<std::string> random_name() {
  std::array<std::uint8_t, 8> bytes{};
  if (!platform::fill_random(bytes)) return std::nullopt;
  constexpr std::string_view hex = "0123456789abcdef";
  std::string name;
  for (std::uint8_t b : bytes) {
    name += hex[b >> 4];
    name += hex[b & 0xf];
  }
  return name;
}

bool write_whole_file(const fs::path& path, std::string_view bytes) {
  auto fd = base::UniqueFd::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (!fd) return false;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (!base::write_all(fd->get(), std::span(data, bytes.size()))) return false;
  // close counts as part of the write, since some file systems report a failed write only there.
  return fd->close().has_value();
}

// Case-sensitive, and the name needs something before the dot: "a.json" passes, while ".json",
// "a.JSON" and an unfinished "a.part" do not.
bool has_json_extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 && std::string_view(name).substr(dot + 1) == "json";
}

// Reads a hand-over file that is a regular file of ours within the limit; none for anything
// else (a folder, a FIFO, a link, another user's file, too large), which stays untouched.
enum class Candidate : std::uint8_t { Skip, Unreadable, Read };

Candidate read_candidate(const fs::path& path, std::string& out) {
  // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a FIFO without a writer from
  // blocking the watching thread here.
  auto fd = base::UniqueFd::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (!fd) return Candidate::Skip;
  struct stat st {};
  // The checks use the open descriptor, not the path, so they hold for the very file that is read
  // below even if the name is replaced meanwhile.
  if (::fstat(fd->get(), &st) != 0) return Candidate::Skip;
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return Candidate::Skip;
  if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > kMaxHandOverBytes) {
    return Candidate::Skip;
  }
  out.clear();
  std::array<char, 8192> buffer{};
  while (true) {
    auto n = base::file_ops().read(fd->get(), buffer.data(), buffer.size());
    if (!n) {
      if (n.error().code == EINTR) continue;
      return Candidate::Unreadable;
    }
    if (*n == 0) break;
    // The file may have grown since fstat; the limit holds for what is read too.
    if (out.size() + *n > kMaxHandOverBytes) return Candidate::Unreadable;
    out.append(buffer.data(), *n);
  }
  return Candidate::Read;
}

// Unlike the checks on inbox files, this follows links: a link to a photo counts as a regular
// file.
bool names_regular_file(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// Gives for example ["/a","/b"], or [] for no paths. A single path that is not valid UTF-8 refuses
// the whole list, as JSON text could not carry it unchanged.
std::optional<std::string> hand_over_text(std::span<const fs::path> paths) {
  std::string text = "[";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& s = paths[i].native();
    if (!base::is_valid_utf8(s)) return std::nullopt;
    if (i > 0) text += ',';
    base::json::append_string(text, s);
  }
  text += ']';
  return text;
}

// Accepts exactly one flat array of strings with nothing after it. A number, a nested array or
// cut-off text rejects the whole hand-over, so no partial list comes out.
std::optional<OpenRequest> parse_hand_over(std::string_view text) {
  using base::json::Token;
  base::json::Reader reader(text);
  auto first = reader.next();
  if (!first || first->token != Token::BeginArray) return std::nullopt;
  OpenRequest paths;
  while (true) {
    auto e = reader.next();
    if (!e) return std::nullopt;
    if (e->token == Token::EndArray) break;
    if (e->token != Token::String) return std::nullopt;
    paths.emplace_back(std::string(e->text));
  }
  auto end = reader.next();
  if (!end || end->token != Token::End) return std::nullopt;
  return paths;
}

HandOver hand_over_arguments(std::span<const fs::path> start_paths, const fs::path& inbox) {
  const auto name = random_name();
  if (!name) return HandOver::Failed;
  std::vector<fs::path> absolute;
  absolute.reserve(start_paths.size());
  // Relative paths are resolved here because only this process knows the working directory they
  // refer to; take_inbox_round drops paths that are not absolute.
  for (const fs::path& p : start_paths) {
    std::error_code ec;
    fs::path made = fs::absolute(p, ec);
    absolute.push_back(ec ? p : std::move(made));
  }
  const auto text = hand_over_text(absolute);
  if (!text) return HandOver::Failed;
  const fs::path part = inbox / (*name + ".part");
  const fs::path offered = inbox / (*name + ".json");
  // Written under ".part", which the inbox scan ignores, then renamed within the same folder, so
  // the watcher never meets a half-written ".json".
  if (!write_whole_file(part, *text)) return HandOver::Failed;
  if (!base::file_ops().rename(part.c_str(), offered.c_str())) return HandOver::Failed;

  const auto deadline = std::chrono::steady_clock::now() + kHandOverWait;
  while (std::chrono::steady_clock::now() < deadline) {
    struct stat st {};
    if (::lstat(offered.c_str(), &st) != 0) return HandOver::Taken;
    std::this_thread::sleep_for(kHandOverPoll);
  }
  // Whoever removes the file first owns it: our removal failing means the watcher has it.
  return base::file_ops().unlink(offered.c_str()) ? HandOver::Failed : HandOver::Taken;
}

InstanceStart single_instance_step(std::string_view app_id, std::span<const fs::path> start_paths) {
  InstanceStart independent;
  const auto data = platform::data_folder(app_id);
  if (!data) return independent;
  if (!shell::create_private_folder(*data)) return independent;
  const fs::path inbox = *data / "inbox";
  // The inbox is settled before the lock is tried, so whoever gets the lock already has a folder
  // to watch.
  if (!usable_inbox(inbox)) return independent;

  auto lock = platform::try_lock_file(*data / "instance.lock");
  if (lock) {
    InstanceStart primary;
    primary.outcome = InstanceOutcome::Primary;
    primary.lock = InstanceLock{std::move(*lock)};
    primary.inbox = inbox;
    return primary;
  }
  // A lock file that could not be opened tells nothing about another instance, so there is nobody
  // to hand the paths to.
  if (lock.error().kind == platform::LockErrorKind::Open) return independent;
  // Any refusal of the lock itself means another instance holds it.
  if (hand_over_arguments(start_paths, inbox) == HandOver::Taken) {
    InstanceStart handed;
    handed.outcome = InstanceOutcome::HandedOver;
    return handed;
  }
  return independent;
}

std::vector<OpenRequest> take_inbox_round(const fs::path& inbox) {
  struct Entry {
    fs::path path;
    fs::file_time_type written;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  fs::directory_iterator it(inbox, ec);
  if (ec) return {};
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& path = it->path();
    if (!has_json_extension(path.filename().native())) continue;
    std::error_code time_ec;
    fs::file_time_type written = fs::last_write_time(path, time_ec);
    // A file whose time cannot be read counts as written at the system clock's epoch, which puts
    // it ahead of files with later times.
    if (time_ec)
      written = fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point{});
    entries.push_back({path, written});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.written != b.written) return a.written < b.written;
    // The path breaks ties, so files with equal times still come in a fixed order.
    return a.path < b.path;
  });

  std::vector<OpenRequest> requests;
  std::string bytes;
  for (const Entry& entry : entries) {
    const Candidate read = read_candidate(entry.path, bytes);
    // Skipped files are left in place and looked at again in the next round; unreadable ones are
    // removed below without a request.
    if (read == Candidate::Skip) continue;
    const bool removed = base::file_ops().unlink(entry.path.c_str()).has_value();
    // A failed removal may mean that the sender withdrew the file after its wait and goes on
    // alone; delivering the paths as well could open them twice.
    if (read != Candidate::Read || !removed) continue;
    auto paths = parse_hand_over(bytes);
    if (!paths) continue;
    OpenRequest checked;
    for (fs::path& p : *paths) {
      if (p.is_absolute() && names_regular_file(p)) checked.push_back(std::move(p));
    }
    // Pushed even when no path passed the check, so a start without files, handed over as [],
    // still yields one empty request.
    requests.push_back(std::move(checked));
  }
  return requests;
}

void watch_inbox(fs::path inbox, InstanceLock lock, gui::Sender<OpenRequest> open_requests) {
  // The lock lives exactly as long as this thread watches.
  const InstanceLock held = std::move(lock);
  while (true) {
    std::this_thread::sleep_for(kInboxScan);
    for (OpenRequest& request : take_inbox_round(inbox)) {
      if (!open_requests.send(std::move(request))) {
        return;  // the window is gone; returning releases the lock
      }
    }
  }
}

}  // namespace photo_app
