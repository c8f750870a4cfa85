/*
 * Serves assistants over a Unix socket. start_pipe_server prepares the folder, lock, socket and
 * secret file, then launches a thread that polls for connections and hands each accepted one to a
 * detached thread. That thread runs the peer and greeting checks, registers the connection, and
 * then loops: read a call, admit or refuse it, pass it to the event sink, block on a ReplySlot,
 * write the reply. The threads share one PipeServer through shared_ptr, with its two descriptor
 * collections under connections_mutex. stop_pipe_server sets the stopping flag before it takes
 * that mutex, and registration relies on this order.
 */
#include "ai/bridge/pipe_server.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "base/hash.h"
#include "base/json/write.h"
#include "base/version.h"
#include "catalog/text.h"
#include "platform/random.h"
#include "shell/core/app.h"

namespace photo_app::ai {

namespace {

constexpr std::string_view kNotPrivate = "the AI Connect folder is not private";
// Checked before each read, so the drained total can pass this bound by less than one 4096-byte
// buffer.
constexpr std::size_t kRefusalDrainLimit = TO_APP_FRAME_LIMIT + 4;
constexpr std::size_t kToolNameLimit = 64;
constexpr std::size_t kArgsLimit = 65'536;
// A token bucket per connection: 20 calls may come at once and the 21st is refused; half a second
// later 0.5 * 2.0 = 1 token is back and one more call passes.
constexpr double kBucket = 20.0;
constexpr double kRefillPerSecond = 2.0;

std::string system_text(int code) {
  return base::IoError::system(code).message();
}

// A folder that only we can enter: ours, no link, mode 0700.
bool folder_is_private(const std::filesystem::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return false;
  // lstat does not follow links, so a link to a good folder fails S_ISDIR. The 07777 mask includes
  // the set-id and sticky bits, so 01700 is turned down just as 0750 is.
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

// A socket stream whose reads give up with ETIMEDOUT once an armed deadline passes; cutting
// the socket from another thread (shutdown) ends a blocked read or write at once.
class ConnectionStream final : public ByteStream {
 public:
  explicit ConnectionStream(int fd, const ServerLimits& limits)
      : fd_(fd), socket_(fd), limits_(limits) {}
  // The deadline is one absolute moment, not a time allowed per read: with 5000 ms, a peer sending
  // a byte every second is still cut off after five seconds.
  void set_deadline(std::optional<std::chrono::milliseconds> after) {
    deadline_.reset();
    if (after) deadline_ = limits_.clock() + *after;
  }
  base::Result<std::size_t, int> read_some(std::span<char> out) override {
    if (deadline_) {
      // The cast drops fractions, so 0.9 ms left counts as 0 and times out here. A negative value
      // must not reach poll, which would take it as "wait for ever".
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - limits_.clock());
      if (left.count() <= 0) return std::unexpected(ETIMEDOUT);
      pollfd entry{fd_, POLLIN, 0};
      const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
      if (ready == 0) return std::unexpected(ETIMEDOUT);
      if (ready < 0) return std::unexpected(errno);
    }
    return socket_.read_some(out);
  }
  base::Result<std::size_t, int> write_some(std::span<const char> in) override {
    return socket_.write_some(in);
  }

 private:
  int fd_;
  SocketStream socket_;
  // A reference, so the limits must outlive the stream; the connection threads ensure this by
  // holding the PipeServer.
  const ServerLimits& limits_;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
};

// Makes a blocked read or write of the owner fail at once; works on a duplicate so that the
// owner's descriptor number is never closed under it.
void cut_connection(int fd) {
  ::shutdown(fd, SHUT_RDWR);
}

// Linux takes at most 15 characters and the result is not looked at, so a longer name would simply
// not be set. The names used here have 14.
void name_thread(const char* name) {
  ::pthread_setname_np(::pthread_self(), name);
}

}  // namespace

// Lives until its last holder lets go, which may be a detached connection thread long after
// stop_pipe_server has returned.
struct PipeServer {
  ServerOptions options;
  std::string secret;  // 64 lower-case hex digits; never logged or shown
  std::optional<platform::FileLock> lock;
  int listen_fd = -1;
  int wake_fd = -1;
  std::thread accept_thread;
  // Guards both `connections` and `open`. A descriptor listed in either may be closed only by
  // whoever takes it out while holding this mutex.
  std::mutex connections_mutex;
  std::map<std::uint64_t, int> connections;  // id -> duplicate of the greeted connection
  std::set<int> open;  // every connection still being checked, greeted or refused, for stop
  std::atomic<std::uint64_t> next_connection_id{1};
  std::atomic<bool> stopping{false};
  // Raised before a thread is created and lowered again if creation fails, so a thread about to
  // start is already counted.
  std::atomic<int> threads{0};

  bool send(BridgeEvent event) const { return options.events(std::move(event)); }

  // Closes what the failing exits of start_pipe_server leave open. After a stop listen_fd is -1,
  // while wake_fd is kept open until here because the accept loop may still be polling it.
  ~PipeServer() {
    if (listen_fd >= 0) ::close(listen_fd);
    if (wake_fd >= 0) ::close(wake_fd);
  }
};

AppIdentity app_info() {
  const shell::AppInfo& app = shell::app();
  return {"zorv-" + std::string(app.short_key), std::string(app.name), std::string(app.app_id),
          std::string(base::kAppVersion)};
}

// ---- reply channel and calls

void ReplySlot::put(ToolResult result) {
  std::lock_guard lock(mutex_);
  // The first result wins; later ones are dropped without an error.
  if (sender_gone_ || result_) return;
  result_ = std::move(result);
  changed_.notify_all();
}

void ReplySlot::close_sender() {
  std::lock_guard lock(mutex_);
  sender_gone_ = true;
  changed_.notify_all();
}

std::optional<ToolResult> ReplySlot::wait() {
  std::unique_lock lock(mutex_);
  // The predicate covers a put or close that came before the wait began, so no wake-up is lost.
  changed_.wait(lock, [&] { return result_.has_value() || sender_gone_; });
  // A result put before the close is still delivered, since result_ is returned whatever
  // sender_gone_ says. result_ stays engaged after the move, so a late put is still dropped; wait
  // is meant to be called once per slot.
  return std::move(result_);
}

CallRequest& CallRequest::operator=(CallRequest&& other) noexcept {
  if (this != &other) {
    // The request being overwritten may still have a connection thread waiting; closing its slot
    // first lets that thread answer "cancelled" instead of blocking for ever.
    if (reply) reply->close_sender();
    client_name = std::move(other.client_name);
    tool = std::move(other.tool);
    args = std::move(other.args);
    call_id = other.call_id;
    reply = std::move(other.reply);
    connection_id = other.connection_id;
  }
  return *this;
}

CallRequest::~CallRequest() {
  // A moved-from request has a null `reply`, so passing a request along closes nothing; only the
  // final owner's end does.
  if (reply) reply->close_sender();
}

void send_call_result(CallRequest call, ToolResult result) {
  // The result must be in the slot before `call` is destroyed, because put does nothing once the
  // sender is closed.
  if (call.reply) call.reply->put(std::move(result));
  // `call` goes out of scope here and closes the sending end.
}

// ---- names and peers

std::string sanitize_client_name(std::string_view text) {
  std::string kept;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    // decode_utf8 moves `i` past the character it reads, and text[start, i) is then copied as the
    // original bytes.
    const char32_t c = catalog::decode_utf8(text, i);
    if (!catalog::is_control_character(c)) kept.append(text.substr(start, i - start));
  }
  // Control characters are gone before the cut, so they use up none of the 64. Trimming follows
  // the cut because the cut itself can leave a space at the end.
  std::string name = catalog::trim_white_space(catalog::truncate_chars(kept, 64));
  return name.empty() ? "AI" : name;
}

// Asks the kernel, not the peer, so nothing the other side sends affects the outcome. The user is
// compared before /proc is consulted.
base::Result<void, PeerError> identify_peer(const PeerRule& rule, int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
    return std::unexpected(PeerError{PeerError::Kind::Unidentified, system_text(errno)});
  }
  if (peer.uid != ::geteuid()) return std::unexpected(PeerError{PeerError::Kind::OtherUser, {}});
  const std::string link = "/proc/" + std::to_string(peer.pid) + "/exe";
  std::array<char, 4096> buffer{};
  const ssize_t got = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
  if (got < 0) {
    return std::unexpected(PeerError{PeerError::Kind::Unidentified, system_text(errno)});
  }
  // readlink writes no terminating zero, so the length must come from `got`.
  std::string path(buffer.data(), static_cast<std::size_t>(got));
  // When resolving fails the raw link text is kept. Linux adds " (deleted)" to the link of a
  // program whose file was removed or replaced, so such a peer normally ends as OtherProgram.
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    path = resolved;
    ::free(resolved);
  }
  if (path != rule.executable.native()) {
    return std::unexpected(PeerError{PeerError::Kind::OtherProgram, path});
  }
  return {};
}

namespace {

// ---- connections

void write_refused(ByteStream& stream, std::string message) {
  (void)write_server_message(stream, ServerMessage{Refused{std::move(message)}});
}

// Sends Refused, then drains what the peer still sends for a while so that the frame stays
// readable until the peer has read it (closing with unread input would reset the connection).
void refuse_and_close(const ServerLimits& limits, int fd, std::string message) {
  // Takes over `fd` and closes it at the end; callers must not touch it afterwards.
  ConnectionStream stream(fd, limits);
  write_refused(stream, std::move(message));
  stream.set_deadline(limits.refusal_hold);
  std::array<char, 4096> sink{};
  std::size_t drained = 0;
  // Ends when the peer closes, on a read error, when refusal_hold has passed in total, or at the
  // byte limit, so a talkative peer cannot hold the thread.
  while (drained < kRefusalDrainLimit) {
    auto got = stream.read_some(sink);
    if (!got || *got == 0) break;
    drained += *got;
  }
  cut_connection(fd);
  ::close(fd);
}

bool secrets_equal(std::string_view given, std::string_view ours) {
  // An empty session secret matches nothing, not even an empty one from the peer. The length test
  // also keeps the comparison within both buffers.
  if (ours.empty() || given.size() != ours.size()) return false;
  // Takes the same time wherever the first difference lies, unlike ==, so timing does not tell how
  // much of a guess was right.
  return CRYPTO_memcmp(given.data(), ours.data(), ours.size()) == 0;
}

ToolError error(ToolErrorCode code, std::string message) {
  return {code, std::move(message)};
}

// Handles one call at a time: the next frame is read only after the current reply is written. Each
// return merely ends the conversation; serve_connection does the clean-up.
void serve_calls(PipeServer& server, ConnectionStream& stream, std::uint64_t id,
                 const std::string& client_name) {
  double tokens = kBucket;
  std::optional<std::chrono::steady_clock::time_point> last;
  for (;;) {
    auto message = read_client_message(stream);
    if (!message) {
      // Closed is the ordinary end of a conversation and is not reported.
      if (message.error().kind != FrameError::Kind::Closed) {
        server.send(
            {BridgeEvent::ConnectionRefused{"dropped a connection: " + message.error().message()}});
      }
      return;
    }
    if (std::holds_alternative<Hello>(*message)) return;
    Call& call = std::get<Call>(*message);
    if (server.stopping.load()) return;

    // The checks run in order and the first refusal stands. A call turned down by a later check
    // has already spent its token, so bad calls count towards the rate too.
    std::optional<ToolError> refusal;
    const auto now = server.options.limits.clock();
    if (last) {
      const double elapsed = std::chrono::duration<double>(now - *last).count();
      tokens = std::min(kBucket, tokens + kRefillPerSecond * std::max(0.0, elapsed));
    }
    // Updated for refused calls as well; the time up to now has been credited, and keeping the old
    // moment would credit it twice.
    last = now;
    if (tokens < 1.0) {
      refusal = error(ToolErrorCode::RateLimited,
                      "Too many requests in a short time. Wait a moment and try again.");
    } else {
      tokens -= 1.0;
    }
    const auto& tools = server.options.tools;
    if (!refusal && (call.tool.size() > kToolNameLimit ||
                     std::find(tools.begin(), tools.end(), call.tool) == tools.end())) {
      refusal = error(ToolErrorCode::UnknownTool, "There is no tool of that name.");
    }
    if (!refusal && !call.args.is_null() && !call.args.is_object()) {
      refusal = error(ToolErrorCode::InvalidArguments, "The arguments must be a JSON object.");
    }
    // Measured on the arguments written out again, not on the received bytes: 65,536 bytes pass
    // and 65,537 do not.
    if (!refusal && base::json::write_compact(call.args).size() > kArgsLimit) {
      refusal = error(ToolErrorCode::TooLarge, "The arguments are too large.");
    }

    // A placeholder, as a result must hold something; both branches below replace it.
    ToolResult result = std::unexpected(ToolError{});
    if (refusal) {
      result = std::unexpected(std::move(*refusal));
    } else {
      // Shared by this thread, which waits, and the request, which answers. Either side may let go
      // first without leaving the other a dangling slot.
      auto slot = std::make_shared<ReplySlot>();
      CallRequest request;
      request.client_name = client_name;
      request.tool = call.tool;
      request.args = std::move(call.args);
      request.call_id = call.id;
      request.reply = slot;
      request.connection_id = id;
      // On false the session has gone and nobody would answer, so the connection ends without a
      // reply.
      if (!server.send({BridgeEvent::Call{std::move(request)}})) return;
      // Only the slot ends this wait; cutting the socket does not. The session must therefore
      // answer or drop each request it holds.
      auto answer = slot->wait();
      result = answer ? std::move(*answer)
                      : ToolResult(std::unexpected(
                            error(ToolErrorCode::Cancelled,
                                  "The app stopped this request, for example because AI Connect "
                                  "was turned off.")));
    }
    auto written = write_server_message(stream, ServerMessage{Reply{call.id, result}});
    // A TooLarge failure has written nothing, so the stream is still in step and a short error
    // with the same id can take the reply's place.
    if (!written && written.error().kind == FrameError::Kind::TooLarge) {
      written = write_server_message(
          stream, ServerMessage{Reply{
                      call.id, std::unexpected(error(ToolErrorCode::TooLarge,
                                                     "The answer was too large. Ask for fewer "
                                                     "pages at a time."))}});
    }
    if (!written) return;
  }
}

// Owns `fd` from here on: each way out either closes it or passes it to refuse_and_close, never
// both. The peer is identified before a single byte is read from it.
void serve_connection(const std::shared_ptr<PipeServer>& server, int fd) {
  const ServerLimits& limits = server->options.limits;
  auto peer = identify_peer(server->options.peer_rule, fd);
  if (!peer) {
    if (peer.error().kind == PeerError::Kind::OtherUser) {
      // Another user never gets a frame from us.
      server->send({BridgeEvent::ConnectionRefused{"the connection comes from another user"}});
      ::close(fd);
      return;
    }
    server->send({BridgeEvent::ConnectionRefused{
        peer.error().kind == PeerError::Kind::OtherProgram
            ? std::string("the connection comes from another program")
            : "the connecting program could not be identified: " + peer.error().detail}});
    refuse_and_close(limits, fd, "This program may not use the app.");
    return;
  }

  ConnectionStream stream(fd, limits);
  stream.set_deadline(limits.greeting);
  auto greeting = read_client_message(stream);
  if (!greeting) {
    server->send({BridgeEvent::ConnectionRefused{greeting.error().message()}});
    refuse_and_close(limits, fd, "AI Connect was turned off or restarted. Try again.");
    return;
  }
  Hello* hello = std::get_if<Hello>(&*greeting);
  // Compared before the secret, so a client of another version gets advice that fits it even if
  // its secret is out of date. No event is sent for this case.
  if (hello != nullptr && hello->version != 1) {
    refuse_and_close(limits, fd,
                     "This copy of the app speaks another version; restart the assistant.");
    return;
  }
  // A Call sent in place of the greeting ends here too, as `hello` is then null.
  if (hello == nullptr || !secrets_equal(hello->secret, server->secret)) {
    server->send({BridgeEvent::ConnectionRefused{"wrong session secret or no greeting"}});
    refuse_and_close(limits, fd, "AI Connect was turned off or restarted. Try again.");
    return;
  }
  const std::string client_name = sanitize_client_name(hello->client);
  // The greeting stays in scope for the whole conversation; overwriting keeps this copy of the
  // secret from staying with it.
  hello->secret.assign(hello->secret.size(), '\0');
  // From now on an assistant may stay idle between calls for as long as it likes.
  stream.set_deadline(std::nullopt);
  const std::uint64_t id = server->next_connection_id.fetch_add(1);

  // stop_pipe_server cuts through this duplicate from another thread. With the plain number it
  // could hit an unrelated descriptor, had this thread just closed `fd` and the number been
  // reused.
  const int duplicate = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  {
    std::unique_lock lock(server->connections_mutex);
    // Tested under the mutex: either the flag is seen here, or stop_pipe_server, which sets it
    // before locking, finds the entry added below and cuts it.
    if (duplicate < 0 || server->stopping.load()) {
      lock.unlock();
      if (duplicate >= 0) ::close(duplicate);
      cut_connection(fd);
      ::close(fd);
      return;
    }
    server->connections[id] = duplicate;
  }

  auto welcomed = write_server_message(
      stream,
      ServerMessage{Welcome{server->options.identity.name, server->options.identity.version}});
  // Connected goes out before any Call of this id. If the Welcome cannot be written it is skipped,
  // yet Disconnected is still sent below, so a sink must accept an id it has not met.
  if (welcomed && server->send({BridgeEvent::Connected{client_name, id}})) {
    serve_calls(*server, stream, id, client_name);
  }

  {
    std::lock_guard lock(server->connections_mutex);
    // A missing entry means stop_pipe_server has already closed the duplicate; closing it again
    // could hit a reused number.
    if (auto found = server->connections.find(id); found != server->connections.end()) {
      ::close(found->second);
      server->connections.erase(found);
    }
  }
  cut_connection(fd);
  server->send({BridgeEvent::Disconnected{id}});
  ::close(fd);
}

// Runs `body` on a detached thread that holds the server; when no thread can be made the
// connection is closed.
// The thread's connection is cut by stop_pipe_server through a duplicate until it ends, so that
// no thread is left waiting on a greeting or a refusal once the server has stopped.
template <typename Body>
void spawn(const std::shared_ptr<PipeServer>& server, const char* name, int fd, Body body) {
  const int watch = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  {
    std::lock_guard lock(server->connections_mutex);
    if (watch >= 0) server->open.insert(watch);
  }
  auto unwatch = [server, watch] {
    if (watch < 0) return;
    std::lock_guard lock(server->connections_mutex);
    // The erase decides who closes: stop_pipe_server empties the set after closing its members,
    // and then nothing is left to do here.
    if (server->open.erase(watch) > 0) ::close(watch);
  };
  server->threads.fetch_add(1);
  try {
    // The captured shared_ptr keeps the server alive until the body has returned, even if the
    // session has dropped its own.
    std::thread([server, name, fd, body, unwatch] {
      name_thread(name);
      body(server, fd);
      unwatch();
      server->threads.fetch_sub(1);
    }).detach();
  } catch (const std::system_error&) {
    unwatch();
    server->threads.fetch_sub(1);
    ::close(fd);
  }
}

// Waits `pause` unless the server is woken to stop first.
void pause_unless_woken(const PipeServer& server, std::chrono::milliseconds pause) {
  pollfd entry{server.wake_fd, POLLIN, 0};
  ::poll(&entry, 1, static_cast<int>(pause.count()));
}

void accept_connections(const std::shared_ptr<PipeServer>& server) {
  name_thread("ai-conn-accept");
  const ServerLimits& limits = server->options.limits;
  for (;;) {
    // wake_fd is written once and never read, so it stays readable and ends each later poll at
    // once, the one in pause_unless_woken included.
    std::array<pollfd, 2> entries{pollfd{server->listen_fd, POLLIN, 0},
                                  pollfd{server->wake_fd, POLLIN, 0}};
    const int ready = ::poll(entries.data(), entries.size(), -1);
    if (server->stopping.load()) return;
    if (ready < 0) {
      pause_unless_woken(*server, limits.accept_pause);
      continue;
    }
    const int fd = ::accept4(server->listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // With descriptors used up, for instance, the waiting connection keeps listen_fd readable;
      // without the pause this loop would spin.
      pause_unless_woken(*server, limits.accept_pause);
      continue;
    }
    if (server->stopping.load()) {
      ::close(fd);
      return;
    }
    std::size_t registered = 0;
    {
      std::lock_guard lock(server->connections_mutex);
      // Counts connections that have passed the greeting. With a limit of 4 and four registered,
      // the fifth is refused.
      registered = server->connections.size();
    }
    if (registered >= limits.max_connections) {
      // A refusal can last as long as refusal_hold, so it gets its own thread and the accept loop
      // stays free.
      spawn(server, "ai-conn-refuse", fd, [](const std::shared_ptr<PipeServer>& s, int f) {
        refuse_and_close(s->options.limits, f, "Too many assistants are connected.");
      });
    } else {
      spawn(server, "ai-conn-client", fd, serve_connection);
    }
  }
}

// Writes the secret as a new file that no link can redirect: an old file is removed first.
base::Result<void, std::string> write_secret(const std::filesystem::path& file,
                                             std::string_view secret) {
  ::unlink(file.c_str());
  // O_EXCL makes the open fail if something appears at this path after the unlink, so the secret
  // is never written into a file another process made.
  auto fd = base::UniqueFd::open(file, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (!fd) return std::unexpected(fd.error().message());
  auto failed = [&](const base::IoError& e) {
    ::unlink(file.c_str());
    return std::unexpected(e.message());
  };
  if (auto w = base::write_all(
          fd->get(),
          std::span(reinterpret_cast<const std::uint8_t*>(secret.data()), secret.size()));
      !w) {
    return failed(w.error());
  }
  if (auto s = base::file_ops().fsync(fd->get()); !s) return failed(s.error());
  // Closed by hand rather than by the destructor, so that an error reported on close still fails
  // the start.
  if (auto c = fd->close(); !c) return failed(c.error());
  return {};
}

}  // namespace

base::Result<std::shared_ptr<PipeServer>, std::string> start_pipe_server(ServerOptions options) {
  auto server = std::make_shared<PipeServer>();
  server->options = std::move(options);
  // Refers into server->options, hence taken only after the move.
  const Endpoint& endpoint = server->options.endpoint;
  const std::filesystem::path socket_path = endpoint.pipe_name;

  if (auto made = base::create_folders(endpoint.ai_folder.parent_path()); !made) {
    return std::unexpected(made.error().message());
  }
  if (::mkdir(endpoint.ai_folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(system_text(errno));
  }
  // Run for a folder that already existed as well as for a new one. The socket's own folder is not
  // created here, so if it differs it must exist and be private.
  if (!folder_is_private(endpoint.ai_folder) || !folder_is_private(socket_path.parent_path())) {
    return std::unexpected(std::string(kNotPrivate));
  }
  // Must precede the memcpy into sun_path, which copies the whole name without a bound of its own.
  if (endpoint.pipe_name.size() > kSocketPathLimit) {
    return std::unexpected(system_text(ENAMETOOLONG));
  }

  // Taken before anything at the endpoint is removed; otherwise a second copy would delete the
  // socket and secret of the one running.
  auto lock = platform::try_lock_file(endpoint.pipe_name + ".lock");
  if (!lock) {
    return std::unexpected(lock.error().kind == platform::LockErrorKind::Taken
                               ? system_text(EADDRINUSE)
                               : lock.error().message());
  }
  server->lock = std::move(*lock);

  // The lock says no copy serves this socket, so a file left at its path is a dead server's.
  ::unlink(socket_path.c_str());
  server->listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server->listen_fd < 0) return std::unexpected(system_text(errno));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, endpoint.pipe_name.data(), endpoint.pipe_name.size());
  // The mode is set before listen, so no one can connect while bind's default permissions apply.
  if (::bind(server->listen_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(socket_path.c_str(), 0600) != 0 || ::listen(server->listen_fd, SOMAXCONN) != 0) {
    // Saved first, since unlink may overwrite errno.
    const int code = errno;
    ::unlink(socket_path.c_str());
    return std::unexpected(system_text(code));
  }

  if (const auto& fixed = server->options.limits.fixed_secret) {
    server->secret = fixed();
  } else {
    std::array<std::uint8_t, 32> random{};
    if (auto filled = platform::fill_random(random); !filled) {
      ::unlink(socket_path.c_str());
      return std::unexpected(filled.error().message());
    }
    // Two digits per byte: 32 bytes become 64 characters.
    server->secret = base::to_hex(random);
  }
  // Written once the socket listens, so a client that finds this secret can connect; early ones
  // wait in the backlog until the accept thread runs.
  if (auto written = write_secret(endpoint.secret_file, server->secret); !written) {
    ::unlink(socket_path.c_str());
    return std::unexpected(written.error());
  }

  server->wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (server->wake_fd < 0) {
    const int code = errno;
    ::unlink(endpoint.secret_file.c_str());
    ::unlink(socket_path.c_str());
    return std::unexpected(system_text(code));
  }
  try {
    server->threads.fetch_add(1);
    // The thread holds the server too, so dropping the returned pointer does not end it; only
    // stop_pipe_server does.
    server->accept_thread = std::thread([server] {
      accept_connections(server);
      server->threads.fetch_sub(1);
    });
  } catch (const std::system_error& e) {
    server->threads.fetch_sub(1);
    ::unlink(endpoint.secret_file.c_str());
    ::unlink(socket_path.c_str());
    return std::unexpected(system_text(e.code().value()));
  }
  return server;
}

void stop_pipe_server(PipeServer& server) {
  // exchange lets exactly one caller through, even when several stop at once.
  if (server.stopping.exchange(true)) return;
  ::unlink(server.options.endpoint.secret_file.c_str());
  {
    std::lock_guard lock(server.connections_mutex);
    for (auto& [id, duplicate] : server.connections) {
      cut_connection(duplicate);
      ::close(duplicate);
    }
    server.connections.clear();
    for (int watch : server.open) {
      cut_connection(watch);
      ::close(watch);
    }
    server.open.clear();
  }
  const std::uint64_t one = 1;
  (void)!::write(server.wake_fd, &one, sizeof one);
  if (server.accept_thread.joinable()) {
    // A thread cannot join itself, so a stop made on the accept thread detaches it instead.
    if (server.accept_thread.get_id() == std::this_thread::get_id()) {
      server.accept_thread.detach();
    } else {
      server.accept_thread.join();
    }
  }
  ::unlink(server.options.endpoint.pipe_name.c_str());
  ::close(server.listen_fd);
  // Closed only after the join, when the loop no longer polls it; -1 keeps the destructor from
  // closing it again.
  server.listen_fd = -1;
  // Released last: a new server could otherwise bind at this path and have its fresh socket
  // removed by the unlink above.
  server.lock.reset();
}

int live_threads(const PipeServer& server) {
  // May stay above zero for a while after a stop, which does not wait for the detached connection
  // threads.
  return server.threads.load();
}

}  // namespace photo_app::ai
