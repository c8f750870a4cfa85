/*
 * Works out where the two processes meet and which executable the peer must run. locate_endpoint
 * gets the folders from the platform, and endpoint_in joins them and checks the length without
 * creating anything. Both ends find each other only while they hash the same bytes, so the input
 * order, the separator and the digest length must change on both together.
 */
#include "ai/bridge/endpoint.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "base/hash.h"
#include "base/utf8.h"
#include "platform/folders.h"
#include "platform/runtime_folder.h"

namespace photo_app::ai {

std::string sanitize_identifier(std::string_view app_id) {
  std::string out;
  out.reserve(app_id.size());
  for (std::size_t i = 0; i < app_id.size();) {
    const char c = app_id[i];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.') {
      out.push_back(c);
      ++i;
      continue;
    }
    const base::Utf8Char decoded = base::decode_utf8_at(app_id, i);
    out.push_back('-');
    // A decoded length of 0 still advances one byte, or the loop would never end.
    i += decoded.length == 0 ? 1 : decoded.length;
  }
  return out;
}

std::string endpoint_file_name(std::string_view app_id, std::string_view user,
                               const std::filesystem::path& ai_folder) {
  std::string input(user);
  // Keeps the two parts apart: without it, user "1" with folder "2/ai" and user "12" with "/ai"
  // would hash alike.
  input.push_back('\0');
  input += ai_folder.native();
  const base::Digest digest = base::sha256(input);
  return sanitize_identifier(app_id) + "-ai-" +
         base::to_hex(std::span<const std::uint8_t>(digest.data(), 8));
}

std::optional<Endpoint> endpoint_in(std::string_view app_id, std::string_view user,
                                    const std::filesystem::path& data_folder,
                                    const std::filesystem::path& runtime_folder) {
  Endpoint endpoint;
  endpoint.ai_folder = data_folder / "ai";
  endpoint.secret_file = endpoint.ai_folder / "secret";
  endpoint.pipe_name =
      (runtime_folder / endpoint_file_name(app_id, user, endpoint.ai_folder)).native();
  // The file name is 20 bytes longer than the sanitised identifier, so a 20-byte identifier leaves
  // 66 bytes for the runtime folder and one for the slash.
  if (endpoint.pipe_name.size() > kSocketPathLimit) return std::nullopt;
  return endpoint;
}

std::optional<Endpoint> locate_endpoint(std::string_view app_id) {
  const auto data = platform::data_folder(app_id);
  if (!data) return std::nullopt;
  const auto runtime = platform::private_runtime_folder(app_id);
  if (!runtime) return std::nullopt;
  return endpoint_in(app_id, current_user_sid(), *data, *runtime);
}

std::string current_user_sid() {
  return std::to_string(::getuid());
}

base::Result<PeerRule, base::IoError> own_peer_rule() {
  std::array<char, PATH_MAX> buffer{};
  const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (got < 0) return std::unexpected(base::IoError::last_system());
  // readlink writes no final 0, so the text is built from the returned count.
  std::string reported(buffer.data(), static_cast<std::size_t>(got));
  char* resolved = ::realpath(reported.c_str(), nullptr);
  if (resolved == nullptr) return PeerRule{reported};
  // The path copies the text, so realpath's allocation can be freed before the return.
  PeerRule rule{resolved};
  ::free(resolved);
  return rule;
}

}  // namespace photo_app::ai
