// Where the running application and the bridge process meet: the per-user folder holding the
// session secret, and the path of the Unix socket the application listens on. Both ends work
// the names out alike from the application identifier and the user, so two copies of the
// program run by one user agree and another user gets other names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/file_ops.h"
#include "base/result.h"

namespace photo_app::ai {

// The longest socket path: sun_path holds 108 bytes with the final 0.
inline constexpr std::size_t kSocketPathLimit = 107;

struct Endpoint {
  std::filesystem::path ai_folder;    // the data folder joined with "ai"
  std::filesystem::path secret_file;  // ai_folder / "secret"
  std::string pipe_name;              // the socket's full path

  friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

// The executable the program at the other end must run: our own executable's real path.
struct PeerRule {
  std::filesystem::path executable;
};

// Every character but the ASCII letters, the digits and "." becomes one "-" (a byte that is not
// UTF-8 counts as one character).
std::string sanitize_identifier(std::string_view app_id);

// The socket's file name: the sanitised identifier, "-ai-" and 16 lower-case hex digits, the
// first 8 bytes of SHA-256 over the user text, one 0 byte and the ai folder's bytes.
std::string endpoint_file_name(std::string_view app_id, std::string_view user,
                               const std::filesystem::path& ai_folder);

// The endpoint from its folders. None when the socket path exceeds kSocketPathLimit.
std::optional<Endpoint> endpoint_in(std::string_view app_id, std::string_view user,
                                    const std::filesystem::path& data_folder,
                                    const std::filesystem::path& runtime_folder);

// The endpoint of this user: the data folder of `app_id` and the private runtime folder, which
// this makes (0700) when it is missing. None without a data folder, when the runtime folder is
// missing or not private, or when the socket path would be too long. Creates nothing else.
std::optional<Endpoint> locate_endpoint(std::string_view app_id);

// The user running the process: the real uid as decimal text.
std::string current_user_sid();

// The real path of /proc/self/exe, or the path as the link gives it when it cannot be resolved;
// fails with the error of reading the link.
base::Result<PeerRule, base::IoError> own_peer_rule();

}  // namespace photo_app::ai
