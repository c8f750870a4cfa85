/*
 * Checks the note that a crashing process leaves behind. The fixture runs a child program that
 * fails in a chosen way, then splits its last-panic.txt into three lines: version and pid,
 * scrambled source place, message. A separate Python decoder undoes the scrambling, so a mistake
 * in the C++ scrambler can't be cancelled out by a matching one here. The functions that build the
 * text are also called directly, without a child.
 */
#include "shell/core/crash.h"

#include <fmt/format.h>

#include <regex>

#include "base/tests/run_tool.h"
#include "shell/core/crash_keys.h"
#include "shell/core/tests/shell_fixture.h"

namespace shell {
namespace {

using base::testing::run_command;
using base::testing::shell_quote;
using testing::read_file;

// A decoder written from the note's description alone, as a support tool would be.
std::string decode_place(const std::string& hex) {
  // The first byte is XORed with the key alone. Each later byte first advances the 64-bit xorshift
  // state, then is XORed with the top byte of state times multiplier. Python integers don't wrap,
  // hence the masks with M.
  const std::string script = fmt::format(
      "import sys\n"
      "data = bytes.fromhex(sys.argv[1])\n"
      "M = (1 << 64) - 1\n"
      "state = {}\n"
      "out = bytearray()\n"
      "for i, b in enumerate(data):\n"
      "    if i == 0:\n"
      "        out.append(b ^ {})\n"
      "        continue\n"
      "    state ^= state >> 12\n"
      "    state ^= (state << 25) & M\n"
      "    state ^= state >> 27\n"
      "    out.append(b ^ (((state * {}) & M) >> 56))\n"
      "sys.stdout.write(out.decode())\n",
      kPlaceSeed, kPlaceKey, kXorshiftMultiplier);
  auto out = base::testing::run_tool({"python3", "-c", script, hex});
  return out ? *out : "<python failed>";
}

class CrashNote : public testing::DataHome {
 protected:
  // Runs the child; returns the three lines of its note (empty when it left none).
  std::vector<std::string> crash(const std::string& mode) {
    // A note from an earlier call would otherwise pass for this one's if the child writes none.
    std::filesystem::remove(data() / "last-panic.txt");
    // The sanitizer options let the child install its own SIGSEGV handler and leave SIGABRT alone.
    const std::string line = "XDG_DATA_HOME=" + shell_quote(home().string()) +
                             " ASAN_OPTIONS=allow_user_segv_handler=1:handle_abort=0 " +
                             shell_quote(ZV_CRASH_CHILD) + " " + mode + " 2>/dev/null";
    const auto result = run_command(line);
    EXPECT_NE(result.status, 0) << mode;
    std::vector<std::string> lines;
    std::string text = read_file(data() / "last-panic.txt");
    // back() below needs a non-empty string.
    if (text.empty()) return lines;
    EXPECT_EQ(text.back(), '\n') << mode;
    std::size_t start = 0;
    // Empty lines are kept, so a note without a place still yields three entries, the middle one
    // "".
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
      lines.push_back(text.substr(start, nl - start));
    }
    EXPECT_EQ(lines.size(), 3u) << text;
    return lines;
  }
};

TEST_F(CrashNote, FailedAssertionNamesItsPlaceInScrambledForm) {
  const auto first = crash("assert");
  ASSERT_EQ(first.size(), 3u);
  EXPECT_TRUE(first[0].starts_with("1.2.1 ")) << first[0];
  // "1.2.1 " is six characters long, so the pid starts at index 6.
  EXPECT_GT(std::stoll(first[0].substr(6)), 0);
  EXPECT_EQ(first[2], "the frame count is negative");
  const std::string place = decode_place(first[1]);
  EXPECT_TRUE(place.find("crash_child.cpp:") != std::string::npos) << place;
  EXPECT_TRUE(std::regex_match(place, std::regex(R"(.+:\d+:\d+)"))) << place;
  EXPECT_EQ(first[1].find_first_not_of("0123456789abcdef"), std::string::npos);
  // The same failure scrambles the same way every run; the pid differs.
  const auto second = crash("assert");
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[1], first[1]);
}

TEST_F(CrashNote, UncaughtExceptionsAndSignalsHaveNoPlace) {
  struct Case {
    const char* mode;
    const char* message;
  };
  // The abort() after terminate must not replace the note with "signal SIGABRT".
  for (const Case c :
       {Case{"throw", "the library folder is gone"}, Case{"throw-text", "plain text"},
        Case{"throw-int", "non-string panic payload"}, Case{"segfault", "signal SIGSEGV"}}) {
    const auto lines = crash(c.mode);
    ASSERT_EQ(lines.size(), 3u) << c.mode;
    EXPECT_EQ(lines[1], "") << c.mode;
    EXPECT_EQ(lines[2], c.message) << c.mode;
  }
  // The data folder must be open to its owner alone, mode 0700; the mask drops the set-id and
  // sticky bits.
  EXPECT_EQ(std::filesystem::status(data()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

TEST(CrashText, NoteAndScrambleForms) {
  EXPECT_EQ(crash_note_text(42, "", "m"), "1.2.1 42\n\nm\n");
  EXPECT_EQ(scramble_place(""), "");
  EXPECT_EQ(scramble_place("a"), fmt::format("{:02x}", 'a' ^ kPlaceKey));
  // Nine characters in, two hex digits for each.
  EXPECT_EQ(scramble_place("a.cpp:1:2").size(), 18u);
  const std::string here = format_place(std::source_location::current());
  EXPECT_TRUE(std::regex_match(here, std::regex(R"(.*crash_test\.cpp:\d+:\d+)"))) << here;
}

}  // namespace
}  // namespace shell
