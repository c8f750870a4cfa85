/*
 * Turns a list of dropped or opened file addresses into local paths. Each address passes a scheme
 * test, then a host test, and what remains is percent-decoded byte by byte. Addresses that fail
 * either test are skipped, so the result can be shorter than the input and indexes need not match.
 */
#include "shell/core/file_urls.h"

#include "base/utf8.h"

namespace shell {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_localhost(std::string_view host) {
  constexpr std::string_view kLocal = "localhost";
  if (host.size() != kLocal.size()) return false;
  for (std::size_t i = 0; i < host.size(); ++i) {
    char c = host[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != kLocal[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> paths_from_file_urls(const std::vector<std::string_view>& urls) {
  constexpr std::string_view kPrefix = "file://";
  std::vector<std::string> paths;
  for (std::string_view url : urls) {
    if (!url.starts_with(kPrefix)) continue;
    std::string_view rest = url.substr(kPrefix.size());
    const std::size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty()) {
      if (!is_localhost(host)) continue;
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    std::string bytes;
    bytes.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // Needs both digits in range: "%20" becomes 2*16+0 = 32, a space, while "%zz" or a final
      // "%4" is copied as written.
      if (rest[i] == '%' && i + 2 < rest.size()) {
        const int hi = hex_digit(rest[i + 1]), lo = hex_digit(rest[i + 2]);
        if (hi >= 0 && lo >= 0) {
          bytes.push_back(static_cast<char>(hi * 16 + lo));
          i += 2;
          continue;
        }
      }
      bytes.push_back(rest[i]);
    }
    // Repair waits for the whole path, since one character may span several escapes, as in
    // "%C3%A9".
    paths.push_back(base::to_valid_utf8(bytes));
  }
  return paths;
}

}  // namespace shell
