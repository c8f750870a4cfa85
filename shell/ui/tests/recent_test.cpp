// The Recent section of the start screen as a person uses it: cards, their pictures, dates,
// menu and buttons, the open-file dialog; clicks and keys in gui's test mode, read back from
// what the window shows. Pictures are made with ImageMagick at test time.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "gui/app.h"
#include "gui/window.h"
#include "shell/core/recent.h"
#include "shell/ui/date_label.h"
#include "shell/ui/home/recent.h"
#include "shell/ui/home/start_screen.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/components/tour.h"
#include "ui/texts/texts.h"

namespace shell::home::view {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using ScreenWindow = gui::TestWindow<StartScreen>;

// The tests' picture reader: the file's own bytes (none for a name starting with "unreadable"),
// handed back once the reader's turn is let through. Readers are numbered as they start.
struct ReaderGate {
  // Guards all the counters below, which worker threads and the test's thread both use.
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t started = 0;
  std::size_t finished = 0;
  // Readers with a turn below this number may finish. The largest value holds nobody back.
  std::size_t let_through = std::numeric_limits<std::size_t>::max();

  // Starts the numbering again from 0, so a test can count its own readers without those of the
  // test before it.
  void reset(std::size_t through) {
    std::lock_guard lock(mutex);
    started = finished = 0;
    let_through = through;
    changed.notify_all();
  }
  // The number is a total and not an addition: open_to(2) lets the turns 0 and 1 through, whether
  // or not they have started yet.
  void open_to(std::size_t through) {
    std::lock_guard lock(mutex);
    let_through = through;
    changed.notify_all();
  }
  std::size_t count_finished() {
    std::lock_guard lock(mutex);
    return finished;
  }
};

// One gate serves the whole process, because the reader is a plain function and has no object of
// its own to keep it in.
ReaderGate& gate() {
  static ReaderGate g;
  return g;
}

std::optional<Bytes> gated_reader(const fs::path& path) {
  std::optional<Bytes> bytes;
  // The file is read before the wait below. A held reader therefore hands back what the file held
  // when the reader started, even if the file is replaced meanwhile; the test of the dropped load
  // depends on that.
  if (!path.filename().string().starts_with("unreadable")) {
    std::ifstream in(path, std::ios::binary);
    if (in) bytes = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ReaderGate& g = gate();
  std::unique_lock lock(g.mutex);
  // Turns count from 0: with let_through at 1, the first reader passes and the second waits. The
  // wait releases the mutex, so other readers can take their turns and the test can open the gate.
  const std::size_t turn = g.started++;
  g.changed.wait(lock, [&] { return turn < g.let_through; });
  // Counted before the bytes are returned, so a finished reader does not yet mean that the screen
  // has its picture.
  ++g.finished;
  return bytes;
}

// The application side: a kept list written to recent.json as the photo application does.
struct RecentContent final : StartContent {
  // Mutable because remove_recent is a const method of the interface and still has to change the
  // list.
  mutable std::vector<fs::path> recent;
  fs::path folder;
  // One entry for each call, so that one call with three files can be told from three calls with
  // one.
  std::vector<std::vector<fs::path>> opened;
  std::map<fs::path, FilePicture> pictures;

  learn::GuideList guides() const override {
    return std::make_shared<const std::vector<learn::Guide>>();
  }
  std::vector<fs::path> recent_files(const gui::App&) const override { return recent; }
  void remove_recent(const fs::path& path, gui::App&) const override {
    std::erase(recent, path);
    EXPECT_TRUE(save_recent_files(recent, folder));
  }
  void open_paths(std::vector<fs::path> paths, gui::Window&, gui::App&) override {
    opened.push_back(std::move(paths));
  }
  ThumbnailReader thumbnail_reader() const override { return gated_reader; }
  // No value leaves the card to the thumbnail reader; a value replaces the thumbnail, whatever its
  // kind is.
  std::optional<FilePicture> file_picture(const fs::path& path) const override {
    auto it = pictures.find(path);
    if (it == pictures.end()) return std::nullopt;
    return it->second;
  }
  bool can_open_path(const fs::path&) const override { return true; }
  bool offers_guides() const override { return false; }
};

struct RecentHost final : DefaultHost {
  std::shared_ptr<RecentContent> content;
  // The two answers can be set apart from the real list, so a test can try each combination.
  bool keeps = true;
  bool has = true;
  bool keeps_recent_documents(gui::App&) const override { return keeps; }
  bool has_recent_documents(gui::App&) const override { return has; }
  void clear_recent_documents(gui::App&) override {
    content->recent.clear();
    EXPECT_TRUE(save_recent_files(content->recent, content->folder));
  }
  std::shared_ptr<StartContent> start_content() const override { return content; }
};

// A solid picture of `colour` as ImageMagick writes it.
Bytes picture(const std::string& colour, const std::string& format = "png") {
  // The "-" after the format sends the picture to standard output, so no file is needed. The
  // result is empty when the tool fails.
  const auto out =
      base::testing::run_tool({"convert", "-size", "64x40", "xc:" + colour, format + ":-"});
  return out ? Bytes(out->begin(), out->end()) : Bytes{};
}

class Recent : public shell::testing::ShellApp {
 protected:
  Recent() {
    // The gate outlives each test, so its counts have to go back to 0 here. The host is set before
    // any screen is opened, since the screen takes its content from it.
    gate().reset(std::numeric_limits<std::size_t>::max());
    content->folder = data();
    host->content = content;
    set_host(app(), host);
  }
  // A reader still waiting would hold its worker for ever.
  ~Recent() override { gate().open_to(std::numeric_limits<std::size_t>::max()); }

  ScreenWindow open(gui::Size<> size = {1200, 900}) {
    ScreenWindow w = kit.cx.open_window<StartScreen>(size, [](gui::Window& win, gui::App& a) {
      return new_start_screen(win, a, SearchPlaceholder::TasksFiles);
    });
    kit.settle();
    return w;
  }
  void render(ScreenWindow& w) {
    // Notifying asks for a new draw although nothing in the screen itself changed; the settle then
    // carries it out.
    w.root().update(app(), [](StartScreen&, gui::Context<StartScreen>& cx) { cx.notify(); });
    kit.settle();
  }
  // One byte is enough for tests that need only the file to exist. The temporary stream is closed
  // at the end of its statement, so the content is on disk when the path is returned.
  fs::path write(const std::string& name, const Bytes& bytes = {'x'}) {
    const fs::path path = home() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::vector<fs::path> files(std::size_t n) {
    std::vector<fs::path> out;
    // The names depend only on the index, so files(9) after files(8) gives the same eight paths
    // again and one more.
    for (std::size_t i = 0; i < n; ++i) out.push_back(write(fmt::format("f{}.jpg", i)));
    return out;
  }
  // Counts from 0 up to the first index that is not shown, so it relies on the cards being
  // numbered without gaps.
  static std::size_t cards(ScreenWindow& w) {
    std::size_t n = 0;
    while (w.find(fmt::format("recent[{}]", n))) ++n;
    return n;
  }
  static std::string text_of(ScreenWindow& w, std::string_view id) {
    auto e = w.find(id);
    return e ? e->text : std::string("(none)");
  }
  // The colour a quarter of the way into card `i`'s picture box, halfway down it.
  static gui::Rgba8 picture_pixel(ScreenWindow& w, std::size_t i) {
    const auto card = w.find(fmt::format("recent[{}]", i));
    if (!card) return {};
    const gui::RenderImage shot = w.screenshot();
    return shot.pixel(static_cast<int>(card->bounds.origin.x + card->bounds.size.width / 4),
                      static_cast<int>(card->bounds.origin.y + 30));
  }
  // Each channel may be off by up to 11, so that scaling or blending does not fail a comparison of
  // plain colours.
  static bool is(gui::Rgba8 c, int r, int g, int b) {
    return std::abs(c.r - r) < 12 && std::abs(c.g - g) < 12 && std::abs(c.b - b) < 12;
  }
  // Null when the screen has no entry for the file. The pointer leads into the screen's own map,
  // so look it up again after each draw instead of keeping it.
  const RecentThumbnail* thumbnail(ScreenWindow& w, const fs::path& path) {
    const auto& map = w.root().read(app()).thumbnails;
    auto it = map.find(path);
    return it == map.end() ? nullptr : &it->second;
  }
  // Moves the file's modification time and content on, so its next check finds a new state.
  void replace(const fs::path& path, const Bytes& bytes, int step) {
    // Only the file name is used, so this works for files directly in the home folder.
    write(path.filename().string(), bytes);
    // The time is set by hand because two writes in quick succession could end up with the same
    // one. A second replacement needs a larger step than the first, so that its time is new again.
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::hours(step));
  }
  // Background work on worker threads, so that a reader can be held while the screen draws.
  void on_workers() { kit.cx.platform().test_dispatcher().run_background_on_workers(); }
  bool wait_for(const std::function<bool()>& done) {
    // False means that ten seconds went by, so callers have to check the result.
    return kit.cx.run_until(done, std::chrono::seconds(10));
  }
  // Lets posts from the workers arrive.
  void drain() {
    (void)kit.cx.run_until([] { return false; }, std::chrono::milliseconds(150));
  }
  // A render two seconds on checks every listed file again.
  void check_again(ScreenWindow& w) {
    kit.cx.advance_clock(std::chrono::seconds(2));
    render(w);
  }

  std::shared_ptr<RecentContent> content = std::make_shared<RecentContent>();
  std::shared_ptr<RecentHost> host = std::make_shared<RecentHost>();
};

TEST(RecentTexts, NameExtensionAndSubtitle) {
  struct Case {
    fs::path path;
    std::optional<std::string> date;
    RecentCardTexts want;
  };
  // The extension is what follows the last dot, in capitals; a dot at the start of the name does
  // not begin one. The subtitle joins the folder's name and the date, and leaves out whichever is
  // missing: "/x.jpg" lies in the root, which has no name, so only "3 Mar" is left. The byte 0xff
  // is not valid UTF-8 and becomes the replacement character.
  const Case cases[] = {
      {"/p/photos/archive.tar.gz", "3 Mar", {"archive.tar.gz", "GZ", "photos, 3 Mar"}},
      {"/p/photos/.hidden", "3 Mar", {".hidden", "", "photos, 3 Mar"}},
      {"/p/photos/README", std::nullopt, {"README", "", "photos"}},
      {"/p/..", std::nullopt, {"..", "", "p"}},
      {"x.Jpg", "Today, 09:05", {"x.Jpg", "JPG", "Today, 09:05"}},
      {"/x.jpg", "3 Mar", {"x.jpg", "JPG", "3 Mar"}},
      {"/", std::nullopt, {"", "", ""}},
      {"/p/\xff.png", std::nullopt, {"\xef\xbf\xbd.png", "PNG", "p"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const RecentCardTexts got = recent_card_texts(c.path, c.date);
    EXPECT_EQ(got.name, c.want.name);
    EXPECT_EQ(got.extension, c.want.extension);
    EXPECT_EQ(got.subtitle, c.want.subtitle);
  }
}

// TZ for the length of a test.
class FixedZone {
 public:
  explicit FixedZone(const char* zone) {
    // The value is copied before setenv is called, since the pointer from getenv may not survive
    // the change.
    if (const char* was = std::getenv("TZ")) before_ = was;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~FixedZone() {
    // A variable that was not set has to be removed again, as an empty TZ does not mean the same
    // as none. The tzset call after it makes the C library take the old zone back.
    if (before_) {
      ::setenv("TZ", before_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> before_;
};

// Seconds since 1970 of a civil time `offset` hours east of UTC.
std::int64_t unix_at(int y, int mo, int d, int h, int mi, int offset) {
  // The structure counts years from 1900 and months from 0, hence the two subtractions.
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  // timegm reads the fields as UTC whatever TZ says, so the zone's offset is taken off afterwards:
  // 09:05 with an offset of 2 is 07:05 UTC.
  return static_cast<std::int64_t>(::timegm(&t)) - std::int64_t{offset} * 3600;
}

TEST(RecentDates, LabelsInTheSystemsZone) {
  // The sign in a POSIX zone counts hours west of UTC, so a zone to the east has a minus.
  FixedZone zone("ZVT-2");  // two hours east of UTC, all year
  ui::texts::set_current_language(0);
  struct Case {
    std::array<int, 5> now, file;
    const char* want;
  };
  // "Today" and "Yesterday" go by the calendar day in the local zone, not by the hours between: 31
  // December is yesterday on 1 January although the year differs. Other dates name the year only
  // when it is not the current one. A day in the future gets a plain date.
  const Case cases[] = {
      {{2026, 3, 10, 12, 0}, {2026, 3, 10, 9, 5}, "Today, 09:05"},
      // 22:30 UTC the day before.
      {{2026, 3, 10, 12, 0}, {2026, 3, 10, 0, 30}, "Today, 00:30"},
      {{2026, 3, 10, 12, 0}, {2026, 3, 9, 23, 59}, "Yesterday, 23:59"},
      {{2026, 1, 1, 10, 0}, {2025, 12, 31, 18, 0}, "Yesterday, 18:00"},
      {{2026, 3, 10, 12, 0}, {2026, 3, 3, 10, 0}, "3 Mar"},
      {{2025, 6, 1, 12, 0}, {2024, 3, 3, 10, 0}, "3 Mar 2024"},
      {{2026, 3, 10, 12, 0}, {2026, 3, 11, 8, 0}, "11 Mar"},
      {{2026, 12, 31, 12, 0}, {2027, 1, 1, 9, 0}, "1 Jan 2027"},
  };
  const auto at = [](const std::array<int, 5>& t) {
    return unix_at(t[0], t[1], t[2], t[3], t[4], 2);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const auto now = std::chrono::system_clock::from_time_t(static_cast<std::time_t>(at(c.now)));
    // The label takes nanoseconds. Seconds of these years times 1,000,000,000 come to about
    // 1.8e18, which still fits in 64 signed bits.
    EXPECT_EQ(recent_date_label(file_time_from_unix_ns(at(c.file) * 1'000'000'000), now), c.want);
  }

  const auto now = std::chrono::system_clock::from_time_t(unix_at(2026, 3, 10, 12, 0, 2));
  // Times the system clock cannot hold.
  EXPECT_EQ(recent_date_label(std::numeric_limits<std::uint64_t>::max(), now), std::nullopt);
  EXPECT_EQ(recent_date_label(0, now), std::nullopt);

  // Here the order of the parts changes with the language, not just the month's name: the year
  // comes first, and it is still left out for the current year.
  ui::texts::set_current_language(*ui::texts::language_from_code("hu"));
  EXPECT_EQ(
      recent_date_label(file_time_from_unix_ns(unix_at(2024, 3, 3, 10, 0, 2) * 1'000'000'000), now),
      "2024. márc. 3.");
  EXPECT_EQ(
      recent_date_label(file_time_from_unix_ns(unix_at(2026, 3, 3, 10, 0, 2) * 1'000'000'000), now),
      "márc. 3.");
  // These tests have no fixture that puts the language back, so it is done here.
  ui::texts::set_current_language(0);
}

TEST(RecentDates, AnUnknownZoneIsUtc) {
  // The zone file does not exist, and the C library then falls back to UTC. That is why the times
  // below use an offset of 0.
  FixedZone zone(":/nonexistent/zone");
  ui::texts::set_current_language(0);
  const auto now = std::chrono::system_clock::from_time_t(unix_at(2026, 3, 10, 12, 0, 0));
  // 23:30 lies after the current 12:00 but on the same day, so it still reads "Today".
  EXPECT_EQ(recent_date_label(
                file_time_from_unix_ns(unix_at(2026, 3, 10, 23, 30, 0) * 1'000'000'000), now),
            "Today, 23:30");
}

TEST_F(Recent, TwoRowsOfCardsUntilSeeAll) {
  // Eight files fill two rows of four exactly, so there is nothing to unfold and no button.
  content->recent = files(8);
  ScreenWindow w = open();  // 872 px of content: four columns
  EXPECT_EQ(cards(w), 8u);
  EXPECT_FALSE(w.find("recent-all"));
  EXPECT_FALSE(w.find("recent-empty"));

  content->recent = files(9);
  render(w);
  // The ninth file stays hidden until the button is pressed, and the button appears only because
  // of it.
  EXPECT_EQ(cards(w), 8u);
  ASSERT_TRUE(w.find("recent-all"));
  EXPECT_EQ(text_of(w, "recent-all"), "See all");
  ASSERT_TRUE(w.click("recent-all"));
  kit.settle();
  EXPECT_EQ(cards(w), 9u);
  EXPECT_EQ(text_of(w, "recent-all"), "Show fewer");
  // The ninth card starts the third row.
  EXPECT_EQ(w.find("recent[8]")->bounds.origin.x, w.find("recent[0]")->bounds.origin.x);
  EXPECT_GT(w.find("recent[8]")->bounds.origin.y, w.find("recent[4]")->bounds.origin.y);
}

TEST_F(Recent, ACardShowsItsFileAndOpensItByClickEnterOrSpace) {
  // The label shows local time, so the zone is fixed; otherwise 09:05 would depend on the machine.
  FixedZone zone("UTC0");
  const fs::path shot = write("trip/beach.jpg");
  // The test clock's day is 1 January 2024.
  fs::last_write_time(
      shot, fs::file_time_type::clock::from_sys(
                std::chrono::sys_seconds{std::chrono::sys_days{std::chrono::year{2024} / 1 / 1}} +
                std::chrono::hours(9) + std::chrono::minutes(5)));
  content->recent = {shot, write("trip/dunes.jpg")};
  ScreenWindow w = open();
  const std::string card = text_of(w, "recent[0]");
  EXPECT_NE(card.find("beach.jpg"), std::string::npos) << card;
  EXPECT_NE(card.find("trip, Today, 09:05"), std::string::npos) << card;
  EXPECT_NE(card.find("JPG"), std::string::npos) << card;  // no picture: the placeholder
  EXPECT_EQ(w.find("recent[0]")->a11y.label, "beach.jpg");

  ASSERT_TRUE(w.click("recent[0]"));
  kit.settle();
  EXPECT_EQ(content->opened, (std::vector<std::vector<fs::path>>{{shot}}));
  // A press leaves the focus where it was.
  EXPECT_FALSE(w.find("recent[0]")->focused);

  content->opened.clear();
  // The number of stops before the card is not fixed here. The limit of 20 ends the loop if the
  // focus does not get there, and the check after it reports that.
  for (int i = 0; i < 20 && !w.find("recent[1]")->focused; ++i) {
    ASSERT_TRUE(w.keystrokes("tab"));
    kit.settle();
  }
  ASSERT_TRUE(w.find("recent[1]")->focused);
  // With a modifier, Enter is not the card's key and must open nothing.
  ASSERT_TRUE(w.keystrokes("ctrl-enter"));
  kit.settle();
  EXPECT_TRUE(content->opened.empty());
  // Two separate keys, so two calls are expected, each for the focused card.
  ASSERT_TRUE(w.keystrokes("enter space"));
  kit.settle();
  EXPECT_EQ(content->opened.size(), 2u);
  EXPECT_EQ(content->opened.back(), std::vector<fs::path>{content->recent[1]});
}

TEST_F(Recent, PicturesLoadOnceAndAFailureLeavesThePlaceholder) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("convert"), "ImageMagick's convert is missing");
  const fs::path red = write("red.png", picture("#ff0000"));
  // Two ways to fail: this file is read but holds no picture, while the next one holds a good
  // picture that the reader refuses to hand over. Both have to end as Unavailable.
  const fs::path text = write("notes.png", {'n', 'o', 't', 'e'});
  const fs::path refused = write("unreadable.tif", picture("#ff0000"));
  content->recent = {red, text, refused};
  ScreenWindow w = open();
  EXPECT_TRUE(is(picture_pixel(w, 0), 255, 0, 0));
  for (std::size_t i : {1u, 2u}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(is(picture_pixel(w, i), 255, 0, 0));
    EXPECT_EQ(thumbnail(w, content->recent[i])->picture, PictureState::Unavailable);
  }
  EXPECT_NE(text_of(w, "recent[1]").find("PNG"), std::string::npos);
  EXPECT_NE(text_of(w, "recent[2]").find("TIF"), std::string::npos);

  // Nothing is read again while the files stay as they are.
  check_again(w);
  render(w);
  // Three files, three reads. The two failures are remembered like the success and are not tried
  // again at each draw.
  EXPECT_EQ(gate().count_finished(), 3u);
}

TEST_F(Recent, TheApplicationsPictureReplacesTheThumbnail) {
  std::vector<std::uint8_t> red;
  // The bytes of a pixel run blue, green, red, alpha, so this is opaque red; a hundred of them
  // make the picture of 10 by 10.
  for (int i = 0; i < 100; ++i) red.insert(red.end(), {0, 0, 255, 255});
  const std::vector<fs::path> paths = files(3);
  content->recent = paths;
  content->pictures[paths[0]] = {FilePicture::Kind::Image,
                                 std::make_shared<const gui::RenderImage>(10, 10, red)};
  content->pictures[paths[1]] = {FilePicture::Kind::Locked, nullptr};
  content->pictures[paths[2]] = {FilePicture::Kind::Generic, nullptr};
  ScreenWindow w = open();
  // Contained in the middle of the box, inside its padding.
  const auto card = w.find("recent[0]");
  ASSERT_TRUE(card);
  const gui::RenderImage shot = w.screenshot();
  const int middle = static_cast<int>(card->bounds.origin.x + card->bounds.size.width / 2);
  // The first point lies inside the picture; the second, 4 pixels below the card's top edge, falls
  // in the padding and must not be red.
  EXPECT_TRUE(is(shot.pixel(middle, static_cast<int>(card->bounds.origin.y) + 60), 255, 0, 0));
  EXPECT_FALSE(is(shot.pixel(middle, static_cast<int>(card->bounds.origin.y) + 4), 255, 0, 0));
  // A locked file shows no extension, while a generic one keeps the usual placeholder with it.
  EXPECT_EQ(text_of(w, "recent[1]").find("JPG"), std::string::npos);
  EXPECT_NE(text_of(w, "recent[2]").find("JPG"), std::string::npos);
  // No file of these is read.
  EXPECT_EQ(gate().count_finished(), 0u);
  // The application answered for all three files, so the screen did not even make entries for
  // them.
  EXPECT_TRUE(w.root().read(app()).thumbnails.empty());
}

TEST_F(Recent, ANewVersionShowsTheOldPictureOnceThenThePlaceholderThenTheNew) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("convert"), "ImageMagick's convert is missing");
  const fs::path path = write("a.png", picture("#ff0000"));
  content->recent = {path};
  ScreenWindow w = open();
  ASSERT_TRUE(is(picture_pixel(w, 0), 255, 0, 0));
  const FileState first = thumbnail(w, path)->status;

  // From here on a reader may be held. On the test's own thread it would block the very code that
  // has to open the gate.
  on_workers();
  gate().open_to(1);  // the first load is through; the next waits
  replace(path, picture("#0000ff"), 1);
  check_again(w);
  // The check's answer draws the card, which starts the new load and keeps the old picture.
  ASSERT_TRUE(wait_for([&] { return thumbnail(w, path)->status != first; }));
  // The entry already belongs to the new version, but its load is held at the gate, so the red
  // seen here is the old picture.
  EXPECT_EQ(thumbnail(w, path)->picture, PictureState::Loading);
  EXPECT_TRUE(is(picture_pixel(w, 0), 255, 0, 0));
  // The old picture is kept for one draw only; the next one shows the placeholder with the
  // extension.
  render(w);
  EXPECT_FALSE(is(picture_pixel(w, 0), 255, 0, 0));
  EXPECT_NE(text_of(w, "recent[0]").find("PNG"), std::string::npos);

  // The red load had turn 0 and the blue one has turn 1, so 2 lets the blue one finish.
  gate().open_to(2);
  ASSERT_TRUE(wait_for([&] { return thumbnail(w, path)->picture == PictureState::Ready; }));
  kit.settle();
  EXPECT_TRUE(is(picture_pixel(w, 0), 0, 0, 255));
}

TEST_F(Recent, ALoadForAnOlderVersionIsDropped) {
  ZV_REQUIRE_TOOLS(base::testing::have_tool("convert"), "ImageMagick's convert is missing");
  const fs::path path = write("a.png", picture("#ff0000"));
  content->recent = {path};
  ScreenWindow w = open();
  const FileState first = thumbnail(w, path)->status;

  on_workers();
  gate().open_to(1);
  replace(path, picture("#0000ff"), 1);
  check_again(w);
  ASSERT_TRUE(wait_for([&] { return thumbnail(w, path)->status != first; }));
  const FileState second = thumbnail(w, path)->status;
  // The blue load, turn 1, is still held when the file turns green. The larger step gives the file
  // yet another time, so the check sees a third version.
  replace(path, picture("#00ff00"), 2);
  check_again(w);
  ASSERT_TRUE(wait_for([&] { return thumbnail(w, path)->status != second; }));

  // The blue load ends after the file changed again: the card keeps waiting for green.
  gate().open_to(2);
  // The red and the blue reader make two; the green one still waits for turn 2.
  ASSERT_TRUE(wait_for([&] { return gate().count_finished() == 2; }));
  // The reader counts itself before its result gets back to the screen. Without this pause the
  // checks below could pass just because the blue picture had not arrived yet.
  drain();
  EXPECT_EQ(thumbnail(w, path)->picture, PictureState::Loading);
  render(w);
  EXPECT_FALSE(is(picture_pixel(w, 0), 0, 0, 255));

  // Now the load for the current version may finish, and it is the one that gets shown.
  gate().open_to(3);
  ASSERT_TRUE(wait_for([&] { return thumbnail(w, path)->picture == PictureState::Ready; }));
  kit.settle();
  EXPECT_TRUE(is(picture_pixel(w, 0), 0, 255, 0));
}

TEST_F(Recent, ClearShowsOnlyWhenTheHostKeepsAListAndHasOne) {
  content->recent = files(2);
  ScreenWindow w = open();
  // The pair with both answers true comes last on purpose: it leaves the button on the screen for
  // the click below.
  for (auto [keeps, has] : {std::pair{true, false}, {false, true}, {false, false}, {true, true}}) {
    SCOPED_TRACE(fmt::format("{} {}", keeps, has));
    host->keeps = keeps;
    host->has = has;
    render(w);
    EXPECT_EQ(w.find("clear-recent").has_value(), keeps && has);
  }
  EXPECT_EQ(text_of(w, "clear-recent"), "Clear");
  ASSERT_TRUE(w.click("clear-recent"));
  kit.settle();
  EXPECT_EQ(cards(w), 0u);
  // The host still answers true to both questions, so it is the empty list that hides the button
  // here. Opening a file stays possible.
  EXPECT_FALSE(w.find("clear-recent"));
  EXPECT_TRUE(w.find("open-file"));
  const std::string empty = text_of(w, "recent-empty");
  EXPECT_NE(empty.find("No recent files yet"), std::string::npos) << empty;
  EXPECT_NE(empty.find("Drag a file here or press Ctrl+O."), std::string::npos) << empty;
}

TEST_F(Recent, TheCardMenuOpensShowsAndRemoves) {
  content->recent = files(5);
  // Copied, because removing a card changes the content's own list and the checks need the old
  // positions.
  const std::vector<fs::path> before = content->recent;
  ScreenWindow w = open();

  ASSERT_TRUE(w.right_click("recent[2]"));
  kit.settle();
  EXPECT_EQ(text_of(w, "menu-item[0]"), "Open");
  EXPECT_EQ(text_of(w, "menu-item[1]"), "Show in file manager");
  EXPECT_EQ(text_of(w, "menu-item[2]"), "Remove from list");
  ASSERT_TRUE(w.click("menu-item[0]"));
  kit.settle();
  EXPECT_EQ(content->opened, (std::vector<std::vector<fs::path>>{{before[2]}}));

  ASSERT_TRUE(w.right_click("recent[2]"));
  kit.settle();
  ASSERT_TRUE(w.click("menu-item[1]"));
  kit.settle();
  EXPECT_EQ(kit.cx.platform().revealed_paths(), std::vector<fs::path>{before[2]});

  ASSERT_TRUE(w.right_click("recent[2]"));
  kit.settle();
  ASSERT_TRUE(w.click("menu-item[2]"));
  kit.settle();
  EXPECT_EQ(cards(w), 4u);
  // The cards move up: the third place now shows the file that was fourth.
  EXPECT_NE(text_of(w, "recent[2]").find(before[3].filename().string()), std::string::npos);

  // Only the look into the saved file needs jq, so it is asked for after the checks on the screen.
  ZV_REQUIRE_TOOLS(base::testing::have_tool("jq"), "jq is missing");
  const auto listed =
      base::testing::run_tool({"jq", "-r", ".paths[]", (data() / "recent.json").string()});
  ASSERT_TRUE(listed);
  // The removed path, index 2, is missing and the others keep their order. With -r, jq prints each
  // path on a line of its own without quotes.
  EXPECT_EQ(*listed, fmt::format("{}\n{}\n{}\n{}\n", before[0].string(), before[1].string(),
                                 before[3].string(), before[4].string()));
}

TEST_F(Recent, OpenFileAsksForSeveralFilesAndOpensThemInOneCall) {
  ScreenWindow w = open();
  EXPECT_TRUE(w.find("recent-empty"));
  // The names are out of alphabetical order, so a list that got sorted on the way would show.
  const std::vector<fs::path> chosen = {"/p/c.jpg", "/p/a.jpg", "/p/b.jpg"};

  ASSERT_TRUE(w.click("open-file"));
  kit.settle();
  // A reference to the platform's own queue, so it also shows the dialog that is opened near the
  // end of the test.
  auto& pending = kit.cx.platform().pending_path_prompts();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_TRUE(pending.front().options.files);
  EXPECT_FALSE(pending.front().options.directories);
  EXPECT_TRUE(pending.front().options.multiple);
  EXPECT_EQ(pending.front().options.prompt, "Open");
  pending.front().answer.send(gui::PathPrompt{gui::PathPrompt::Kind::Chosen, chosen, {}});
  pending.pop_front();
  kit.settle();
  // One inner list with three paths means that open_paths was called once for the whole choice.
  EXPECT_EQ(content->opened, std::vector<std::vector<fs::path>>{chosen});

  // Ctrl+O from anywhere on the screen; a cancel or a failed dialog opens nothing.
  content->opened.clear();
  // The scripted answers are used up in order: the two clicks get the cancel and the failure, and
  // Ctrl+O gets the choice.
  kit.cx.platform().script_path_prompt({gui::PathPrompt::Kind::Cancelled, {}, {}});
  kit.cx.platform().script_path_prompt({gui::PathPrompt::Kind::Failed, {}, "no portal"});
  kit.cx.platform().script_path_prompt({gui::PathPrompt::Kind::Chosen, chosen, {}});
  ASSERT_TRUE(w.click("open-file"));
  kit.settle();
  ASSERT_TRUE(w.click("open-file"));
  kit.settle();
  EXPECT_TRUE(content->opened.empty());
  // The focus is put on the screen itself, so the shortcut is tried with no button or card
  // focused.
  w.window().focus(w.root().read(app()).focus_handle);
  ASSERT_TRUE(w.keystrokes("ctrl-o"));
  kit.settle();
  EXPECT_EQ(content->opened, std::vector<std::vector<fs::path>>{chosen});

  // An answer that comes after its window closed is dropped.
  content->opened.clear();
  ASSERT_TRUE(w.click("open-file"));
  kit.settle();
  // No scripted answer is left, so this dialog stays open until the test answers it.
  ASSERT_EQ(pending.size(), 1u);
  // The window has to be closed before the answer is sent, and the settle lets the closing finish.
  // The valid choice then finds no window to open its files in.
  w.window().close();
  kit.settle();
  pending.front().answer.send(gui::PathPrompt{gui::PathPrompt::Kind::Chosen, chosen, {}});
  pending.pop_front();
  kit.settle();
  EXPECT_TRUE(content->opened.empty());
}

}  // namespace
}  // namespace shell::home::view
