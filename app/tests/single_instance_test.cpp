/*
 * Checks how a second start of the program gives its files to the one already running. The first
 * fixture takes the instance lock in this process and launches a probe program as the second
 * start, which either leaves a JSON list of paths in the inbox folder for the watcher thread or
 * gives up waiting and goes on alone. The second fixture drops files straight into a temporary
 * inbox and checks what one reading round takes, deletes, leaves and in what order. The last test
 * turns paths into JSON text and back without touching the disk. A hand-over needs the lock to be
 * held already, so those tests call primary() before the probe.
 */
#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/probe.h"
#include "base/tests/temp_folder.h"
#include "shell/core/tests/shell_fixture.h"

namespace photo_app {
namespace {

namespace fs = std::filesystem;
using base::testing::list_names;
using base::testing::TempFolder;
using base::testing::write_text;
using namespace std::chrono_literals;

class SingleInstance : public shell::testing::DataHome {
 protected:
  fs::path inbox() const { return data() / "inbox"; }

  base::testing::CommandResult probe(const fs::path& cwd, const std::vector<std::string>& args) {
    return testing::run_probe(cwd, args);
  }

  // The returned value owns the lock, so a test must keep it in scope, or move the lock on, for as
  // long as later starts should find an instance running.
  InstanceStart primary() {
    InstanceStart start = single_instance_step(shell::testing::kTestApp.app_id, {});
    EXPECT_EQ(start.outcome, InstanceOutcome::Primary);
    return start;
  }

  // Polls every 10 ms and gives nullopt at the deadline, so a hand-over that never arrives fails
  // the comparison instead of hanging the test. An empty request is still a value and differs from
  // nullopt.
  static std::optional<OpenRequest> receive(gui::Receiver<OpenRequest>& rx,
                                            std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto request = rx.try_recv()) return request;
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }
};

TEST_F(SingleInstance, ASecondStartHandsItsFilesToTheRunningWindow) {
  InstanceStart start = primary();
  struct stat st {};
  ASSERT_EQ(::stat(data().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(inbox().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The first window's large log must survive a start that only hands over.
  fs::create_directories(data() / "logs");
  // One byte over 1 MiB (1,048,576). The test of the independent start shows that a log of this
  // size is rotated there, so an unchanged size here proves that handing over left it alone.
  write_text(data() / "logs" / "app.log", std::string(1'048'577, 'x'));

  auto [tx, rx] = gui::channel<OpenRequest>();
  // The lock moves into the thread with the sender, so it stays held until watch_inbox returns.
  std::thread watcher(watch_inbox, start.inbox, std::move(*start.lock), std::move(tx));

  TempFolder work;
  fs::create_directories(work / "photos");
  write_text(work / "photos" / "a.jpg", "a");
  write_text(work / "b.jpg", "b");
  // One relative and one absolute path: the relative one has to be resolved against the probe's
  // working folder, because the receiving process has another.
  auto second = probe(work.path(), {"photos/a.jpg", (work / "b.jpg").string()});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.output, "handed over\n");
  EXPECT_EQ(receive(rx, 2s), (OpenRequest{work / "photos" / "a.jpg", work / "b.jpg"}));

  auto empty = probe(work.path(), {});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.output, "handed over\n");
  // A start without files still sends an empty list, which arrives as an empty request and not as
  // silence.
  EXPECT_EQ(receive(rx, 2s), OpenRequest{});
  EXPECT_EQ(fs::file_size(data() / "logs" / "app.log"), 1'048'577u);
  EXPECT_FALSE(fs::exists(data() / "logs" / "app.1.log"));

  // Without its receiver the watcher ends at its next send and lets go of the lock.
  { auto gone = std::move(rx); }
  // With the receiver gone the watcher still needs something to send before it notices; without
  // this file the join below would not return.
  write_text(inbox() / "0000000000000000.json", "[]");
  watcher.join();
  EXPECT_TRUE(platform::try_lock_file(data() / "instance.lock"));
}

TEST_F(SingleInstance, AnUntakenFileIsWithdrawnAndTheStartRunsOnItsOwn) {
  InstanceStart start = primary();  // the lock is held, but nobody watches
  fs::create_directories(data() / "logs");
  write_text(data() / "logs" / "app.log", std::string(1'048'577, 'x'));
  TempFolder work;
  write_text(work / "a \"b\"\\c.jpg", "a");
  const auto began = std::chrono::steady_clock::now();
  // The probe blocks while it waits for its file to be taken, so it runs on another thread and
  // leaves this one free to look at the file before it is withdrawn.
  auto second =
      std::async(std::launch::async, [&] { return probe(work.path(), {"a \"b\"\\c.jpg"}); });

  fs::path offered;
  while (offered.empty() && std::chrono::steady_clock::now() - began < 2s) {
    for (const auto& name : list_names(inbox())) {
      if (name.ends_with(".json")) offered = inbox() / name;
    }
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_FALSE(offered.empty());
  EXPECT_TRUE(std::regex_match(offered.filename().string(), std::regex("^[0-9a-f]{16}\\.json$")));
  const std::string bytes = base::testing::read_text(offered);
  // The text on disk is compared raw: each quote and the backslash in the name gain one backslash.
  EXPECT_EQ(bytes,
            "[" + std::string("\"") + (work.path() / "a \\\"b\\\"\\\\c.jpg").string() + "\"]");
  // A second, unrelated JSON parser must read the same path. It gets a copy, since the offered
  // file can be withdrawn at any moment.
  if (base::testing::check_tool("python3")) {
    write_text(work / "copy.json", bytes);
    auto parsed = base::testing::run_tool(
        {"python3", "-c", "import json,sys; print(json.load(open(sys.argv[1]))[0])",
         (work / "copy.json").string()});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (work / "a \"b\"\\c.jpg").string() + "\n");
  }

  const auto result = second.get();
  const auto waited = std::chrono::steady_clock::now() - began;
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "independent\n");
  // Measured from before the launch, so the upper bound also has to cover the probe's own
  // start-up.
  EXPECT_GE(waited, 3s);
  EXPECT_LT(waited, 6s);
  EXPECT_FALSE(fs::exists(offered));
  // The independent start opens its own window, so it rotates the log.
  EXPECT_EQ(fs::file_size(data() / "logs" / "app.1.log"), 1'048'577u);
  EXPECT_EQ(fs::file_size(data() / "logs" / "app.log"), 0u);
  (void)start;
}

TEST_F(SingleInstance, AnInboxThatIsNotOursMakesEveryStartIndependent) {
  // No data folder at all (an id that names none).
  EXPECT_EQ(single_instance_step("", {}).outcome, InstanceOutcome::Independent);
  TempFolder elsewhere;
  fs::create_directories(data());
  // The link leads to a real folder that could be written to, so only a check of the entry itself
  // can refuse it.
  fs::create_directory_symlink(elsewhere.path(), inbox());
  EXPECT_EQ(single_instance_step(shell::testing::kTestApp.app_id, {}).outcome,
            InstanceOutcome::Independent);
  fs::remove(inbox());
  fs::create_directory(inbox());
  // Giving the folder to another user takes root rights, so other users skip this case.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(inbox().c_str(), 65534, 65534), 0);
    EXPECT_EQ(single_instance_step(shell::testing::kTestApp.app_id, {}).outcome,
              InstanceOutcome::Independent);
  }
  fs::remove(inbox());
  write_text(inbox(), "not a folder");
  EXPECT_EQ(single_instance_step(shell::testing::kTestApp.app_id, {}).outcome,
            InstanceOutcome::Independent);
}

class Inbox : public ::testing::Test {
 protected:
  Inbox() { fs::create_directory(inbox_); }
  fs::path offer(const std::string& name, const std::string& text) {
    write_text(inbox_ / name, text);
    return inbox_ / name;
  }
  static void set_time(const fs::path& p, std::time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  // Does no escaping, so it suits only paths without quotes, backslashes or control characters.
  std::string list_of(const fs::path& p) { return "[\"" + p.string() + "\"]"; }

  TempFolder home_;
  // Declared after home_, because members are initialised in that order and this path is built
  // from it.
  fs::path inbox_ = home_ / "inbox";
};

TEST_F(Inbox, OnlyOurOwnJsonListsOfRealFilesAreTaken) {
  const fs::path photo = home_ / "photo.jpg";
  write_text(photo, "p");
  const std::string good = list_of(photo);
  offer("A.JSON", good);
  offer("0123456789abcdef.part", good);
  fs::create_directory(inbox_ / "x.json");
  offer(".json", good);
  offer("object.json", "{}");
  offer("text.json", "not json");
  offer("large.json", "[\"" + std::string(2u << 20, 'a') + "\"]");
  // A plain open of a FIFO for reading blocks until a writer appears, so a round that tried it
  // would hang here.
  ASSERT_EQ(::mkfifo((inbox_ / "fifo.json").c_str(), 0600), 0);
  offer("root.json", R"(["/"])");
  offer("relative.json", R"(["photo.jpg"])");
  offer("folder.json", list_of(home_.path()));
  write_text(home_ / "outside.json", good);
  fs::create_symlink(home_ / "outside.json", inbox_ / "link.json");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(offer("nobody.json", good).c_str(), 65534, 65534), 0);
  }

  const std::vector<OpenRequest> taken = take_inbox_round(inbox_);
  for (const OpenRequest& request : taken) EXPECT_TRUE(request.empty());
  EXPECT_EQ(taken.size(), 3u);  // the three lists that parsed, each left with nothing to open
  // Names missing from this set were deleted: object.json and text.json without yielding a
  // request, and root.json, relative.json and folder.json after their entries were dropped.
  std::set<std::string> left{
      "A.JSON", "0123456789abcdef.part", "x.json", ".json", "large.json", "fifo.json", "link.json"};
  if (::geteuid() == 0) left.insert("nobody.json");
  EXPECT_EQ(list_names(inbox_), left);
  EXPECT_TRUE(fs::exists(home_ / "outside.json"));
}

TEST_F(Inbox, ListsArriveByModificationTimeThenPath) {
  std::vector<fs::path> photos;
  for (int i = 0; i < 4; ++i) {
    photos.push_back(home_ / ("p" + std::to_string(i) + ".jpg"));
    write_text(photos.back(), "p");
  }
  // Neither the order of writing nor the names alone give the expected result. The times put ffff
  // first and 0000 second, and the tie at 3000 puts aaaa before bbbb although bbbb was written
  // earlier.
  set_time(offer("ffff.json", list_of(photos[0])), 1000);
  set_time(offer("bbbb.json", list_of(photos[1])), 3000);
  set_time(offer("aaaa.json", list_of(photos[2])), 3000);
  set_time(
      offer("0000.json", R"([")" + photos[3].string() + R"(", ")" + photos[0].string() + "\"]"),
      2000);
  EXPECT_EQ(
      take_inbox_round(inbox_),
      (std::vector<OpenRequest>{{photos[0]}, {photos[3], photos[0]}, {photos[2]}, {photos[1]}}));
  EXPECT_TRUE(list_names(inbox_).empty());
  EXPECT_TRUE(take_inbox_round(inbox_).empty());
}

TEST(HandOverText, CompactEscapedUtf8) {
  EXPECT_EQ(hand_over_text({}), "[]");
  const std::vector<fs::path> odd{"/a\"b\\c", "/tab\there\x01\x1f", "/\xc3\xa9t\xc3\xa9"};
  const auto text = hand_over_text(odd);
  EXPECT_EQ(text, "[\"/a\\\"b\\\\c\",\"/tab\\there\\u0001\\u001f\",\"/\xc3\xa9t\xc3\xa9\"]");
  EXPECT_EQ(parse_hand_over(*text), odd);
  // The byte 0xff never occurs in UTF-8, so such a path has no JSON text at all.
  EXPECT_FALSE(hand_over_text(std::vector<fs::path>{"/bad\xff"}));

  EXPECT_EQ(parse_hand_over(" [ \"/a\" ,\n\"/b\" ] \n"), (OpenRequest{"/a", "/b"}));
  for (const char* bad : {"[\"/a\"] x", "[1]", "{}", "[[\"/a\"]]", "\"/a\"", "[", ""}) {
    EXPECT_FALSE(parse_hand_over(bad)) << bad;
  }
}

}  // namespace
}  // namespace photo_app
