/*
 * Leaves a note about the first crash of the process in last-panic.txt: version and process id,
 * the scrambled place, then the message. panic(), the terminate handler and the signal handler all
 * meet in note_once, which lets one of them write. install_panic_hook prepares the paths and sets
 * its flag last; before that no note is written. panic() and on_terminate end in abort(), whose
 * SIGABRT comes back through on_signal and finds the note already taken.
 */
#include "shell/core/crash.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <fmt/format.h>

#include "base/version.h"
#include "shell/core/app.h"
#include "shell/core/crash_keys.h"

namespace shell {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Paths worked out at install, so that the signal path needs no allocation. A path that does
// not fit leaves the hook without a note.
constexpr std::size_t kPathMax = 4096;
// An empty string means there is no path. Both are filled before hook_installed is released and
// read after it is acquired.
char note_folder[kPathMax];
char note_path[kPathMax];
std::atomic<bool> hook_installed{false};
// Set by the first note of the process: the abort() that follows a terminate or a failed
// assertion raises SIGABRT, whose handler must not overwrite the note with "signal SIGABRT".
std::atomic<bool> note_written{false};

constexpr std::array kSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

const char* signal_message(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "signal SIGSEGV";
    case SIGBUS:
      return "signal SIGBUS";
    case SIGFPE:
      return "signal SIGFPE";
    case SIGILL:
      return "signal SIGILL";
    case SIGABRT:
      return "signal SIGABRT";
    default:
      return "signal";
  }
}

// Everything below until the handlers is async-signal-safe: stack buffers, open, write,
// close, mkdir and getpid only.
struct NoteBuffer {
  char bytes[8192];
  std::size_t size = 0;
  void put(const char* text, std::size_t n) {
    // Text that doesn't fit is clipped, not refused: with 8190 bytes used, five more characters
    // store two.
    if (n > sizeof bytes - size) n = sizeof bytes - size;
    std::memcpy(bytes + size, text, n);
    size += n;
  }
  void put(char c) { put(&c, 1); }
  void put_decimal(std::uint64_t v) {
    // Twenty digits hold the largest 64-bit value. They come out lowest first, 4207 as 7, 0, 2, 4,
    // and are written backwards; the do-while makes 0 print as "0".
    char digits[20];
    std::size_t n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0) put(digits[--n]);
  }
  // XORs each byte with a key byte and writes two hex digits, 0xAF as "af". The first byte uses
  // kPlaceKey, later ones the top byte of an xorshift generator. The generator restarts from
  // kPlaceSeed on each call, so equal places give equal text and the same key bytes undo it.
  void put_scrambled(const char* place, std::size_t n) {
    std::uint64_t state = kPlaceSeed;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint8_t key = kPlaceKey;
      if (i > 0) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        key = static_cast<std::uint8_t>((state * kXorshiftMultiplier) >> 56);
      }
      const auto b = static_cast<std::uint8_t>(static_cast<std::uint8_t>(place[i]) ^ key);
      put(kHex[b >> 4]);
      put(kHex[b & 15]);
    }
  }
};

void fill_note(NoteBuffer& note, std::uint64_t pid, const char* place, std::size_t place_size,
               const char* message, std::size_t message_size) {
  note.put(base::kAppVersion.data(), base::kAppVersion.size());
  note.put(' ');
  note.put_decimal(pid);
  note.put('\n');
  note.put_scrambled(place, place_size);
  note.put('\n');
  note.put(message, message_size);
  note.put('\n');
}

// mkdir of every ancestor of the folder, then of the folder itself (0700); failures ignored.
void make_folders(const char* folder) {
  char path[kPathMax];
  const std::size_t n = std::strlen(folder);
  if (n == 0 || n >= kPathMax) return;
  std::memcpy(path, folder, n + 1);
  // Starts at 1 to pass over the leading slash. For "/home/u/data" it makes "/home" and "/home/u",
  // cutting the string at each slash and restoring it.
  for (std::size_t i = 1; i < n; ++i) {
    if (path[i] != '/') continue;
    path[i] = '\0';
    ::mkdir(path, 0755);
    path[i] = '/';
  }
  ::mkdir(path, 0700);
}

void write_note_file(const NoteBuffer& note) {
  if (note_path[0] == '\0') return;
  make_folders(note_folder);
  // O_TRUNC replaces the note of an earlier run.
  const int fd = ::open(note_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < note.size) {
    const ssize_t n = ::write(fd, note.bytes + done, note.size - done);
    // An interrupted write is tried again and a short one continues from done; other failures
    // leave what has been written so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

bool note_once(const char* place, std::size_t place_size, const char* message,
               std::size_t message_size) {
  // Checked before the exchange, so a call made before installation doesn't use up the single
  // note.
  if (!hook_installed.load(std::memory_order_acquire)) return false;
  // When several threads crash together, exactly one gets false here and goes on to write.
  if (note_written.exchange(true, std::memory_order_acq_rel)) return false;
  NoteBuffer note;
  fill_note(note, static_cast<std::uint64_t>(::getpid()), place, place_size, message, message_size);
  write_note_file(note);
  return true;
}

void on_signal(int sig, siginfo_t*, void*) {
  const char* message = signal_message(sig);
  note_once("", 0, message, std::strlen(message));
  // The default action, then the signal again: a raised signal is delivered once this handler
  // returns, a fault repeats its instruction.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(sig, &plain, nullptr);
  ::raise(sig);
}

void on_terminate() {
  // Stays as it is when terminate was called without an exception, or with one of a type not
  // caught below.
  std::string message = "non-string panic payload";
  if (std::exception_ptr current = std::current_exception()) {
    // Rethrowing is how the handler learns the type of the exception.
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      message = e.what();
    } catch (const char* text) {
      message = text != nullptr ? text : message;
    } catch (const std::string& text) {
      message = text;
    } catch (...) {
    }
  }
  note_once("", 0, message.data(), message.size());
  std::abort();
}

bool copy_path(char* out, const std::string& path) {
  // The terminating zero needs a byte too, so 4095 characters is the longest path taken.
  if (path.size() >= kPathMax) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

// Shares the note's buffer, so at most 4096 bytes of the place are kept, as 8192 digits.
std::string scramble_place(std::string_view place) {
  NoteBuffer buffer;
  buffer.put_scrambled(place.data(), place.size());
  return std::string(buffer.bytes, buffer.size);
}

std::string format_place(const std::source_location& where) {
  const char* file = where.file_name();
  if (file == nullptr || *file == '\0') return {};
  return fmt::format("{}:{}:{}", file, where.line(), where.column());
}

std::string crash_note_text(std::uint64_t pid, std::string_view place, std::string_view message) {
  NoteBuffer note;
  fill_note(note, pid, place.data(), place.size(), message.data(), message.size());
  return std::string(note.bytes, note.size);
}

bool write_crash_note(std::string_view place, std::string_view message) {
  return note_once(place.data(), place.size(), message.data(), message.size());
}

void install_panic_hook() {
  // The hook goes in even without a data folder: a panic then writes nothing at all.
  note_folder[0] = note_path[0] = '\0';
  if (auto folder = data_dir()) {
    // If either path is too long both are cleared, and write_note_file then does nothing.
    if (!copy_path(note_folder, folder->string()) ||
        !copy_path(note_path, (*folder / "last-panic.txt").string())) {
      note_folder[0] = note_path[0] = '\0';
    }
  }
  // After a stack overflow the normal stack has no room for a handler. Static, because it must
  // outlive this call; sigaltstack sets it for the calling thread.
  static char alternate_stack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = on_signal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
  std::set_terminate(on_terminate);
  // Last, so that whoever sees true also sees the finished paths.
  hook_installed.store(true, std::memory_order_release);
}

void panic(std::string_view message, std::source_location where) {
  const std::string place = format_place(where);
  // stderr is used only while the hook isn't installed. With it installed, a false result means
  // another crash already took the note, and this one stays silent.
  if (!write_crash_note(place, message) && !hook_installed.load(std::memory_order_acquire)) {
    std::fprintf(stderr, "panicked at %s: %.*s\n", place.c_str(), static_cast<int>(message.size()),
                 message.data());
  }
  std::abort();
}

}  // namespace shell
