#include "doc/models/download_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace doc::models {

namespace {

// The three ways plain HTTP may name this machine, each 17 characters. "http://localhost/"
// is not among them.
constexpr std::array<std::string_view, 3> kLocalPrefixes = {
    "http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:"};
constexpr std::string_view kHttps = "https://";

// Seconds before giving up on a connection, and on an answer that sends nothing at all.
constexpr long kConnectSeconds = 30;
constexpr long kStallSeconds = 60;

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// One part of a parsed address, or none when the address lacks it.
std::optional<std::string> url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

// Parses the address the way the transfer will, so that what is checked is what is fetched:
// "http://127.0.0.1:80@elsewhere/" passes the prefix test but names the host "elsewhere".
bool names_host(std::string_view address, std::string_view scheme,
                std::initializer_list<std::string_view> hosts) {
  init_curl_once();
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return false;
  const std::string text(address);
  if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
  if (url_part(url.get(), CURLUPART_SCHEME) != std::string(scheme)) return false;
  const auto host = url_part(url.get(), CURLUPART_HOST);
  if (!host) return false;
  if (hosts.size() == 0) return true;
  if (url_part(url.get(), CURLUPART_USER) || url_part(url.get(), CURLUPART_PASSWORD)) {
    return false;
  }
  return std::find(hosts.begin(), hosts.end(), *host) != hosts.end();
}

bool is_local_address(std::string_view address) {
  return std::any_of(kLocalPrefixes.begin(), kLocalPrefixes.end(),
                     [&](std::string_view p) { return address.starts_with(p); }) &&
         names_host(address, "http", {"127.0.0.1", "localhost"});
}

// The transfer's state, shared with the callbacks.
struct Transfer {
  CURL* easy = nullptr;
  DownloadSink* sink = nullptr;
  bool status_given = false;
  bool stopped = false;  // a sink member said stop

  bool give_status() {
    status_given = true;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (!sink->on_status(status)) stopped = true;
    return !stopped;
  }
};

// A value other than the byte count makes the library end the transfer.
constexpr std::size_t kStopWriting = CURL_WRITEFUNC_ERROR;

std::size_t on_body(char* data, std::size_t one, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = one * count;
  // Bodies of followed redirects never reach this function, so the first call is the answer.
  if (!t.status_given && !t.give_status()) return kStopWriting;
  for (std::size_t at = 0; at < n;) {
    const std::size_t len = std::min(kDownloadBlock, n - at);
    if (!t.sink->on_block({reinterpret_cast<const std::uint8_t*>(data) + at, len})) {
      t.stopped = true;
      return kStopWriting;
    }
    at += len;
  }
  return n;
}

// Called by the library about once a second even while no data arrives, so that a stalled
// server cannot keep a cancelled download waiting.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.stopped) return 1;
  if (!t.sink->keep_going()) {
    t.stopped = true;
    return 1;
  }
  return 0;
}

}  // namespace

DownloadClient new_download_client(std::string user_agent, bool allow_local_http) {
  return DownloadClient{std::move(user_agent), allow_local_http};
}

bool is_offered_address(const DownloadClient& client, std::string_view address) {
  if (address.size() > kHttps.size() && address.starts_with(kHttps)) {
    return names_host(address, "https", {});
  }
  return client.allow_local_http && is_local_address(address);
}

base::Result<GetOutcome, std::string> download_get(const DownloadClient& client,
                                                   std::string_view address, DownloadSink& sink) {
  if (!is_offered_address(client, address)) {
    return base::fail(std::string("the address is not offered over HTTPS"));
  }
  init_curl_once();
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return base::fail(std::string(curl_easy_strerror(CURLE_FAILED_INIT)));

  Transfer transfer{easy.get(), &sink};
  std::array<char, CURL_ERROR_SIZE> error{};
  const std::string url(address);
  const bool local = !address.starts_with(kHttps);
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error.data());
  curl_easy_setopt(e, CURLOPT_USERAGENT, client.user_agent.c_str());
  std::unique_ptr<curl_slist, ListDeleter> headers;
  for (const std::string& line : client.headers) {
    curl_slist* longer = curl_slist_append(headers.get(), line.c_str());
    if (longer == nullptr) return base::fail(std::string(curl_easy_strerror(CURLE_OUT_OF_MEMORY)));
    (void)headers.release();
    headers.reset(longer);
  }
  if (headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, local ? "http,https" : "https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  // Job threads: no signals for name look-up time-outs.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, static_cast<long>(kDownloadBlock));
  // A proxy from the environment must not carry plain HTTP meant for this machine elsewhere.
  if (local) curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);

  const CURLcode code = curl_easy_perform(e);
  if (transfer.stopped) return GetOutcome::Stopped;
  if (code != CURLE_OK) {
    return base::fail(std::string(error[0] != '\0' ? error.data() : curl_easy_strerror(code)));
  }
  // An empty body calls no write function: the status still has to reach the sink.
  if (!transfer.status_given && !transfer.give_status()) return GetOutcome::Stopped;
  return GetOutcome::Complete;
}

}  // namespace doc::models
