// The HTTP client of model downloads: HTTPS with certificate checks, plain HTTP only to this
// machine and only when the client allows it, bodies streamed block by block to a sink.
// Never writes files and never retries: what to do with the bytes is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace doc::models {

// Redirects followed at most; every redirect target must be HTTPS.
inline constexpr long kMaxRedirects = 5;
// The largest block a sink is handed at once.
inline constexpr std::size_t kDownloadBlock = 65536;

struct DownloadClient {
  std::string user_agent;
  bool allow_local_http = false;  // plain HTTP to 127.0.0.1 or localhost
  // Extra request header lines ("Accept: application/json"), sent in this order; model
  // downloads send none.
  std::vector<std::string> headers;
};

// A client that sends `user_agent` and, with `allow_local_http`, also talks plain HTTP to the
// loopback address.
DownloadClient new_download_client(std::string user_agent, bool allow_local_http);

// True for an address this client may fetch: "https://" and a host, or, when the client allows
// it, "http://127.0.0.1:", "http://127.0.0.1/" or "http://localhost:" whose host really is that
// loopback host (no user part that would move the host elsewhere).
bool is_offered_address(const DownloadClient& client, std::string_view address);

// Receives one answer as it arrives. Any member returning false stops the transfer at once.
class DownloadSink {
 public:
  virtual ~DownloadSink() = default;
  // The final status, after redirects, before any body block (also for an empty body).
  virtual bool on_status(long status) = 0;
  // One block of the body, at most kDownloadBlock bytes.
  virtual bool on_block(std::span<const std::uint8_t> block) = 0;
  // Asked between blocks and while the network is idle (about once a second).
  virtual bool keep_going() = 0;
};

enum class GetOutcome {
  Complete,  // the whole answer went through the sink
  Stopped,   // a member of the sink returned false
};

// Sends a GET for `address` and streams the answer into `sink`. The address must pass
// is_offered_address (a refused one fails without any traffic). Fails with the client
// library's message when it cannot connect, talk TLS, verify the certificate, follow a
// redirect (more than kMaxRedirects, or to anything but HTTPS) or read the answer.
base::Result<GetOutcome, std::string> download_get(const DownloadClient& client,
                                                   std::string_view address, DownloadSink& sink);

}  // namespace doc::models
