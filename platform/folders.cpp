/*
 * Finds per-user folders from the environment, with a fallback for each. home_folder is the root
 * of the others: data_home and config_home need it only when their own variable is not absolute,
 * while pictures_folder needs it in every case. For pictures, user-dirs.dirs is read from the
 * settings folder and parsed line by line. No result is cached, so a changed environment shows at
 * the next call.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace platform {

namespace {

// user-dirs.dirs is a few hundred bytes; a larger file is not one, and is not read.
constexpr std::size_t kUserDirsLimit = 64 * 1024;

// An environment path that the XDG rules accept: set, non-empty and absolute.
std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

std::optional<std::string> read_small_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte more than the limit is asked for: 65536 bytes are accepted, while a larger file gives
  // 65537 and is refused. Reaching the end early sets eof and fail but not bad, so only bad()
  // counts as an error.
  std::string text(kUserDirsLimit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got > kUserDirsLimit || in.bad()) return std::nullopt;
  text.resize(got);
  return text;
}

// One line of the shell-like form that xdg-user-dirs writes:
//   XDG_PICTURES_DIR="$HOME/Pictures"   or   XDG_PICTURES_DIR="/absolute/path"
// with backslash escapes inside the quotes. Anything else is not a usable line.
std::optional<std::filesystem::path> parse_pictures_line(std::string_view line,
                                                         const std::filesystem::path& home) {
  auto skip_blanks = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  auto take = [&line](std::string_view word) {
    if (!line.starts_with(word)) return false;
    line.remove_prefix(word.size());
    return true;
  };
  skip_blanks();
  if (!take("XDG_PICTURES_DIR")) return std::nullopt;
  skip_blanks();
  if (!take("=")) return std::nullopt;
  skip_blanks();
  if (!take("\"")) return std::nullopt;

  bool relative = false;
  if (take("$HOME")) {
    relative = true;
    // The name must end here, so "$HOMEwork" is refused. The slash is consumed because `home /
    // "/Pictures"` would drop home and give "/Pictures".
    if (!take("/") && !line.starts_with('"')) return std::nullopt;
  } else if (!line.starts_with('/')) {
    return std::nullopt;
  }

  std::string value;
  bool closed = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // An escaped quote is kept as text and does not close the value. A backslash that ends the
    // line has nothing to escape, and that line then fails for want of a closing quote.
    if (line[i] == '\\' && i + 1 < line.size()) {
      value += line[++i];
    } else if (line[i] == '"') {
      closed = true;
      break;
    } else {
      value += line[i];
    }
  }
  if (!closed) return std::nullopt;
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  if (!relative) return std::filesystem::path(value);
  // "$HOME" and "$HOME/" both end up here; joining an empty path would add a trailing slash.
  if (value.empty()) return home;
  return home / value;
}

}  // namespace

std::optional<std::filesystem::path> home_folder() {
  if (auto home = absolute_env("HOME")) return home;
  // No usable HOME (some service contexts): ask the password database.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no size to suggest. The strings in `entry` point into this
  // buffer, so the result is copied into a path before the buffer goes.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
    return std::nullopt;
  }
  return std::filesystem::path(found->pw_dir);
}

std::optional<std::filesystem::path> data_home() {
  if (auto xdg = absolute_env("XDG_DATA_HOME")) return xdg;
  auto home = home_folder();
  if (!home) return std::nullopt;
  return *home / ".local" / "share";
}

std::optional<std::filesystem::path> config_home() {
  if (auto xdg = absolute_env("XDG_CONFIG_HOME")) return xdg;
  auto home = home_folder();
  if (!home) return std::nullopt;
  return *home / ".config";
}

std::optional<std::filesystem::path> data_folder(std::string_view app_id) {
  // The explicit length 2 keeps the zero byte in the searched set; a plain literal would end
  // before it.
  if (app_id.empty() || app_id == "." || app_id == ".." ||
      app_id.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return std::nullopt;
  }
  auto base = data_home();
  if (!base) return std::nullopt;
  return *base / app_id;
}

std::optional<std::filesystem::path> pictures_folder() {
  auto home = home_folder();
  if (!home) return std::nullopt;
  // Safe to dereference: config_home is empty only when home_folder is, which was just ruled out.
  const std::filesystem::path config = *config_home();

  std::optional<std::filesystem::path> found;
  if (auto text = read_small_file(config / "user-dirs.dirs")) {
    std::string_view rest = *text;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      // A last line without a newline takes all that is left, which ends the loop.
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      // Like the shell that sources the file, a later assignment wins.
      if (auto path = parse_pictures_line(line, *home)) found = std::move(path);
    }
  }
  if (found) return found;
  return *home / "Pictures";
}

}  // namespace platform
