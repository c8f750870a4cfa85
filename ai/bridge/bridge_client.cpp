#include "ai/bridge/bridge_client.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <thread>

#include "base/utf8.h"

extern char** environ;

namespace photo_app::ai {

namespace {

constexpr std::size_t kSecretReadLimit = 256;
constexpr int kOpenAttempts = 3;

std::string system_text(int code) {
  return base::IoError::system(code).message();
}

std::string not_listening_text(const AppIdentity& identity) {
  return identity.name + " is not listening. Ask the user to open " + identity.name +
         ", turn on AI Connect for this session (AI Connect in the app menu, or Settings, AI "
         "Connect), and then try again.";
}

ToolResult off(std::string message) {
  return std::unexpected(ToolError{ToolErrorCode::Off, std::move(message)});
}

enum class FolderState { Private, Missing, Open };

FolderState folder_state(const std::filesystem::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    return errno == ENOENT ? FolderState::Missing : FolderState::Open;
  }
  const bool ours =
      S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
  return ours ? FolderState::Private : FolderState::Open;
}

ConnectOutcome outcome(ConnectOutcome::Kind kind, std::string text = {}) {
  ConnectOutcome o;
  o.kind = kind;
  o.text = std::move(text);
  return o;
}

// The secret as the application wrote it, from a regular file of ours; none when it cannot be
// read or holds nothing but blanks.
std::optional<std::string> read_secret(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::array<char, kSecretReadLimit> buffer{};
  std::size_t got = 0;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
  while (ok && got < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  const std::string_view text(buffer.data(), got);
  if (!ok || !base::is_valid_utf8(text)) return std::nullopt;
  const std::string_view trimmed = base::trim_unicode_white_space(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// Connects without waiting for a full backlog: ENOENT and ECONNREFUSED are nothing listening,
// EAGAIN a busy socket.
base::Result<int, int> connect_socket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::unexpected(errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int code = errno;
    ::close(fd);
    return std::unexpected(code);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

void reap_detached(pid_t child) {
  try {
    std::thread([child] {
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child stays a zombie until we exit; nothing else is lost.
  }
}

}  // namespace

AppConnection::AppConnection(AppConnection&& other) noexcept
    : next_id(other.next_id), fd(std::exchange(other.fd, -1)) {}

AppConnection& AppConnection::operator=(AppConnection&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    next_id = other.next_id;
    fd = std::exchange(other.fd, -1);
  }
  return *this;
}

AppConnection::~AppConnection() {
  if (fd >= 0) ::close(fd);
}

BridgeHandler::BridgeHandler() : launch(launch_own_program) {}

BridgeHandler::~BridgeHandler() {
  if (cancel_fd >= 0) ::close(cancel_fd);
}

void launch_own_program() {
  char* path = ::realpath("/proc/self/exe", nullptr);
  if (path == nullptr) return;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  char* argv[] = {path, nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, path, &actions, &attributes, argv, environ) == 0) {
    reap_detached(child);
  }
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  ::free(path);
}

ConnectOutcome call_app(const Endpoint& endpoint, std::string_view client_label,
                        const PeerRule& rule, const ClientTimes& times) {
  using Kind = ConnectOutcome::Kind;
  const std::string not_verified = "The app could not be verified: ";
  // Nothing is read or sent through a folder another user could have put there or can enter.
  for (const auto& folder :
       {endpoint.ai_folder, std::filesystem::path(endpoint.pipe_name).parent_path()}) {
    switch (folder_state(folder)) {
      case FolderState::Missing:
        return outcome(Kind::NotListening);
      case FolderState::Open:
        return outcome(Kind::Message, not_verified + "the app's folder is not private");
      case FolderState::Private:
        break;
    }
  }
  auto secret = read_secret(endpoint.secret_file);
  if (!secret) return outcome(Kind::NotListening);

  base::Result<int, int> fd = std::unexpected(EAGAIN);
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    fd = connect_socket(endpoint.pipe_name);
    if (fd || fd.error() != EAGAIN) break;
    times.sleep(times.busy_wait);
  }
  if (!fd) {
    if (fd.error() == ENOENT || fd.error() == ECONNREFUSED) return outcome(Kind::NotListening);
    if (fd.error() == EAGAIN) return outcome(Kind::Io, "the app's endpoint is busy");
    return outcome(Kind::Io, system_text(fd.error()));
  }
  AppConnection connection(*fd);

  if (auto peer = identify_peer(rule, connection.fd); !peer) {
    switch (peer.error().kind) {
      case PeerError::Kind::OtherUser:
        return outcome(Kind::Message, not_verified + "the connection comes from another user");
      case PeerError::Kind::OtherProgram:
        return outcome(Kind::Message, not_verified + "the connection comes from another program");
      case PeerError::Kind::Unidentified:
        return outcome(Kind::Message, not_verified +
                                          "the connecting program could not be identified: " +
                                          peer.error().detail);
    }
  }

  SocketStream stream(connection.fd);
  auto written = write_client_message(
      stream, ClientMessage{Hello{1, std::move(*secret), sanitize_client_name(client_label)}});
  auto answer = read_server_message(stream);
  if (answer) {
    if (std::holds_alternative<Welcome>(*answer)) {
      ConnectOutcome connected = outcome(Kind::Connected);
      connected.connection = std::move(connection);
      return connected;
    }
    if (auto* refused = std::get_if<Refused>(&*answer)) {
      return outcome(Kind::Message, refused->message);
    }
  }
  if (!written) return outcome(Kind::Io, written.error().message());
  if (answer) return outcome(Kind::Io, "unexpected reply");
  if (answer.error().kind == FrameError::Kind::Closed) return outcome(Kind::NotListening);
  return outcome(Kind::Io, answer.error().message());
}

namespace {

// Publishes the connection and the job using it for cancel_pipe_io; false when the job was
// cancelled already, so that it sends nothing.
bool publish(BridgeHandler& handler, const BridgeJob* job, bool new_connection) {
  std::lock_guard lock(handler.cancel_mutex);
  if (new_connection) {
    if (handler.cancel_fd >= 0) ::close(handler.cancel_fd);
    handler.cancel_fd = ::fcntl(handler.connection->fd, F_DUPFD_CLOEXEC, 0);
  }
  if (job != nullptr && job->cancelled.load()) return false;
  handler.cancel_owner = job;
  return true;
}

void unpublish(BridgeHandler& handler) {
  std::lock_guard lock(handler.cancel_mutex);
  handler.cancel_owner = nullptr;
}

ToolResult forward(BridgeHandler& handler, std::string_view client_label, std::string_view tool,
                   const base::json::Value& args, const BridgeJob* job) {
  using Kind = ConnectOutcome::Kind;
  const std::string not_listening = not_listening_text(handler.identity);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const bool had_connection = handler.connection.has_value();
    if (job != nullptr && job->cancelled.load()) return off(not_listening);
    if (!had_connection) {
      ConnectOutcome connected =
          call_app(handler.endpoint, client_label, handler.peer_rule, handler.times);
      if (connected.kind == Kind::NotListening && handler.launch_app) {
        if (handler.launch) handler.launch();
        const auto deadline = handler.times.now() + handler.times.launch_wait;
        while (connected.kind == Kind::NotListening && handler.times.now() < deadline) {
          if (job != nullptr && job->cancelled.load()) return off(not_listening);
          handler.times.sleep(handler.times.launch_poll);
          connected = call_app(handler.endpoint, client_label, handler.peer_rule, handler.times);
        }
      }
      switch (connected.kind) {
        case Kind::NotListening:
          return off(not_listening);
        case Kind::Message:
          return off(connected.text);
        case Kind::Io:
          return std::unexpected(
              ToolError{ToolErrorCode::Failed,
                        "Could not reach " + handler.identity.name + ": " + connected.text});
        case Kind::Connected:
          break;
      }
      handler.connection = std::move(connected.connection);
    }
    if (!publish(handler, job, !had_connection)) return off(not_listening);

    AppConnection& connection = *handler.connection;
    const std::uint64_t id = connection.next_id++;
    SocketStream stream(connection.fd);
    auto written = write_client_message(
        stream, ClientMessage{Call{id, std::string(tool), base::json::Value(args)}});
    std::optional<ToolResult> result;
    if (written) {
      for (;;) {
        auto message = read_server_message(stream);
        if (!message) break;
        auto* reply = std::get_if<Reply>(&*message);
        if (reply == nullptr) break;
        if (reply->id == id) {
          result = std::move(reply->result);
          break;
        }
      }
    }
    unpublish(handler);
    if (result) return std::move(*result);
    handler.connection.reset();
    // Sent again only when the Call never left: once written, the application may have run it,
    // and a second copy could adjust or export twice.
    if (written || !had_connection || attempt > 0) return off(not_listening);
  }
  return off(not_listening);
}

}  // namespace

ToolResult bridge_client_task(BridgeHandler& handler, std::string_view client_label,
                              std::string_view tool, const base::json::Value& args,
                              const std::shared_ptr<BridgeJob>& job) {
  std::lock_guard lock(handler.connection_mutex);
  if (handler.broken) {
    return std::unexpected(
        ToolError{ToolErrorCode::Failed, "The bridge is in a bad state; restart the assistant."});
  }
  try {
    return forward(handler, client_label, tool, args, job.get());
  } catch (...) {
    handler.broken = true;
    unpublish(handler);
    return std::unexpected(
        ToolError{ToolErrorCode::Failed, "The bridge is in a bad state; restart the assistant."});
  }
}

void cancel_pipe_io(BridgeHandler& handler, BridgeJob& job) {
  std::lock_guard lock(handler.cancel_mutex);
  job.cancelled.store(true);
  if (handler.cancel_owner == &job && handler.cancel_fd >= 0) {
    ::shutdown(handler.cancel_fd, SHUT_RDWR);
  }
}

}  // namespace photo_app::ai
