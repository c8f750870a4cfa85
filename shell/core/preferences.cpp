/*
 * Turns the shell's preferences into JSON and hands the text to a background writer that runs at
 * most one write at a time. A save builds the path and the full text on the calling thread, so the
 * background work uses only its own copies. submit() puts them in a single pending slot and starts
 * drain() unless one is active; drain() empties the slot until nothing is left. The slot and the
 * running flag are guarded by the mutex, while the file write runs outside it.
 */
#include "shell/core/preferences.h"

#include <thread>

#include "base/atomic_file.h"
#include "shell/core/app.h"

namespace shell {

namespace {

std::string_view appearance_key(std::uint8_t appearance) {
  switch (appearance) {
    case kAppearanceLight:
      return "light";
    case kAppearanceDark:
      return "dark";
    default:
      return "system";
  }
}

// The stored language byte indexes this table, so 4 writes "hu"; reordering the entries would
// change what an existing value means.
constexpr std::array<std::string_view, 7> kLanguageCodes{"en", "de", "fr", "es", "hu", "sk", "ro"};

}  // namespace

void write_recent_colours(base::json::Writer& out, const RecentColours& colours) {
  out.key("recent_colors");
  out.begin_array();
  for (const auto& slot : colours) {
    if (!slot) {
      out.null();
      continue;
    }
    out.begin_array();
    out.unsigned_integer(slot->r);
    out.unsigned_integer(slot->g);
    out.unsigned_integer(slot->b);
    out.end_array();
  }
  out.end_array();
}

void write_shell_keys(base::json::Writer& out, const ShellPreferences& prefs,
                      AdvancedKey advanced) {
  out.key("appearance");
  out.string(appearance_key(prefs.appearance));
  out.key("language");
  // kLanguageUnset (255) lies beyond the seven codes and so becomes null, as does any other byte
  // from 7 up.
  if (prefs.language < kLanguageCodes.size()) {
    out.string(kLanguageCodes[prefs.language]);
  } else {
    out.null();
  }
  out.key("on_launch");
  out.string(prefs.on_launch == kOnLaunchLastDocument ? "last_document" : "start_screen");
  out.key("recent_limit");
  out.unsigned_integer(prefs.recent_limit);
  out.key("check_updates");
  out.boolean(prefs.check_updates);
  write_recent_colours(out, prefs.recent_colors);
  if (prefs.advanced) {
    if (advanced == AdvancedKey::Mode) {
      out.key("mode");
      out.string("advanced");
    } else {
      out.key("advanced");
      out.boolean(true);
    }
  }
  if (prefs.welcomed) {
    out.key("welcomed");
    out.boolean(true);
  }
  if (prefs.reduce_motion) {
    out.key("reduce_motion");
    out.boolean(true);
  }
  if (!prefs.show_guides) {
    out.key("show_guides");
    out.boolean(false);
  }
}

std::string shell_preferences_json(const ShellPreferences& prefs) {
  std::string text;
  base::json::Writer out(text, base::json::Layout::Pretty);
  out.begin_object();
  write_shell_keys(out, prefs);
  out.end_object();
  return text;
}

void SharedPreferences::save() const {
  auto target = preferences_path();
  if (!target) return;
  preferences_writer().submit(std::move(*target), json_text());
}

std::shared_ptr<const SharedPreferences> ShellOnlyPreferences::with_shell(
    const ShellPreferences& shell) const {
  return std::make_shared<ShellOnlyPreferences>(shell);
}

bool ShellOnlyPreferences::same_as(const SharedPreferences& other) const {
  const auto* same = other.as<ShellOnlyPreferences>();
  return same != nullptr && same->value_ == value_;
}

PreferencesWriter::PreferencesWriter(Spawn spawn, Write write)
    : spawn_(std::move(spawn)), write_(std::move(write)) {
  if (!write_) write_ = save_shell_preferences;
}

PreferencesWriter::~PreferencesWriter() {
  // The background work holds a plain pointer to this object, so its members must outlive drain().
  wait_idle();
}

void PreferencesWriter::set_spawn(Spawn spawn) {
  std::lock_guard lock(mutex_);
  spawn_ = std::move(spawn);
}

void PreferencesWriter::submit(std::filesystem::path target, std::string text) {
  Spawn spawn;
  {
    std::lock_guard lock(mutex_);
    // Replaces any text still waiting: if B and then C arrive while A is being written, B is
    // dropped and drain() writes A, then C.
    pending_.emplace(std::move(target), std::move(text));
    if (running_) return;  // the running write picks the newest text up when it ends
    running_ = true;
    // Copied so that it can be called after the lock is released; a spawn that runs its work at
    // once would otherwise make drain() lock a mutex this thread already holds.
    spawn = spawn_;
  }
  auto work = [this] { drain(); };
  if (spawn) {
    spawn(std::move(work));
  } else {
    std::thread(std::move(work)).detach();
  }
}

void PreferencesWriter::drain() {
  std::unique_lock lock(mutex_);
  while (pending_) {
    auto [target, text] = std::move(*pending_);
    // Emptied before unlocking, so whatever is found here after the write was submitted meanwhile
    // and needs another round.
    pending_.reset();
    lock.unlock();
    write_(target, text);
    lock.lock();
  }
  // Cleared under the same lock that saw the slot empty, so a submit() is either picked up by this
  // loop or finds the flag false and starts a new drain().
  running_ = false;
  idle_.notify_all();
}

void PreferencesWriter::wait_idle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !running_ && !pending_; });
}

PreferencesWriter& preferences_writer() {
  // Never destroyed: a save may still run while the process exits.
  static auto* writer = new PreferencesWriter();
  return *writer;
}

std::optional<std::filesystem::path> preferences_path() {
  auto dir = data_dir();
  if (!dir) return std::nullopt;
  return *dir / "preferences.json";
}

void save_shell_preferences(const std::filesystem::path& target, const std::string& text) {
  if (target.has_parent_path()) {
    if (!create_private_folder(target.parent_path())) return;
  }
  (void)base::write_document_atomically(target, text, base::ParentFolder::MustExist);
}

}  // namespace shell
