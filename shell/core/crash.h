// The crash note: when the program panics, last-panic.txt in the data folder gets three lines
// (the version and process id, the scrambled place of the failure in hex, the message),
// replacing the previous note. A panic is a fatal assertion (panic()), std::terminate (an
// uncaught exception) or a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT). The hook
// writes the note and nothing else: no log record and no standard panic text.
#pragma once

#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

namespace shell {

// The place "file:line:col" scrambled byte by byte: the first byte XOR kPlaceKey, every later
// byte XOR the top 8 bits of the next xorshift64* output from kPlaceSeed; lower-case hex, two
// digits per byte. Empty for an empty place.
std::string scramble_place(std::string_view place);
// "file:line:col" of a source location; empty when it names no file.
std::string format_place(const std::source_location& where);
// "1.2.1 <pid>\n<scrambled place>\n<message>\n".
std::string crash_note_text(std::uint64_t pid, std::string_view place, std::string_view message);

// Writes the note for one panic into the data folder (creating it, 0700 when new) unless a
// note was already written by this process; failures are ignored. Returns whether it wrote.
bool write_crash_note(std::string_view place, std::string_view message);

// Installs the panic hook: the terminate handler and the fatal-signal handlers (on an
// alternate stack). The data folder's note path is worked out here, so the signal path only
// opens, writes and closes. Call after set_app; again after a change of the data folder.
void install_panic_hook();

// A fatal assertion: with the hook installed, the note is written and the program aborts;
// without it, the message and place go to standard error first.
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());

}  // namespace shell
