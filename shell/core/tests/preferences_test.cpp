/*
 * Checks how shell preferences become JSON, how they compare and how they reach the disk. The JSON
 * tests fill a ShellPreferences, pass it through shell_preferences_json and
 * save_shell_preferences, and read the file back as raw text and through jq and Python, so that
 * outside parsers judge key order and repeated keys. The last two tests go through a
 * PreferencesWriter, where wait_idle has to come before the file is read. DataHome gives every
 * test a temporary home of its own.
 */
#include "shell/core/preferences.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "base/tests/run_tool.h"
#include "shell/core/tests/shell_fixture.h"

namespace shell {
namespace {

using testing::DataHome;
using testing::read_file;

class Preferences : public DataHome {};

// Python's json, refusing duplicate keys, prints the keys in file order.
std::string python_keys(const std::filesystem::path& file) {
  // By default json.load lets the last of two equal keys win without a word. The hook sees the raw
  // pairs of an object before they become a dict, so its assert can notice a repeat.
  const std::string script =
      "import json,sys\n"
      "def once(pairs):\n"
      "  keys=[k for k,_ in pairs]\n"
      "  assert len(keys)==len(set(keys)), keys\n"
      "  return dict(pairs)\n"
      "d=json.load(open(sys.argv[1]),object_pairs_hook=once)\n"
      "print(','.join(d.keys()))\n";
  auto out = base::testing::run_tool({"python3", "-c", script, file.string()});
  // When run_tool gives no output, this marker goes to the caller's EXPECT_EQ, which then fails
  // because no expected key list looks like it.
  return out ? *out : "<python failed>";
}

TEST_F(Preferences, DefaultFileHoldsTheSixKeysInOrder) {
  const auto file = home() / "preferences.json";
  save_shell_preferences(file, shell_preferences_json({}));
  // Compared byte for byte: two spaces of indent, null for the unset language and the six unset
  // colours, and no newline after the last brace.
  EXPECT_EQ(read_file(file),
            "{\n  \"appearance\": \"system\",\n  \"language\": null,\n  \"on_launch\": "
            "\"start_screen\",\n  \"recent_limit\": 10,\n  \"check_updates\": true,\n  "
            "\"recent_colors\": [\n    null,\n    null,\n    null,\n    null,\n    null,\n    "
            "null\n  ]\n}");
  // The plain keys filter of jq would sort the names; keys_unsorted leaves them in file order.
  auto jq = base::testing::run_tool({"jq", "-c", "keys_unsorted", file.string()});
  ASSERT_TRUE(jq);
  EXPECT_EQ(*jq,
            "[\"appearance\",\"language\",\"on_launch\",\"recent_limit\",\"check_updates\","
            "\"recent_colors\"]\n");
  EXPECT_EQ(python_keys(file),
            "appearance,language,on_launch,recent_limit,check_updates,"
            "recent_colors\n");
}

TEST_F(Preferences, OptionalKeysOnlyWhenSetAndValuesAsStored) {
  ShellPreferences p;
  p.appearance = kAppearanceDark;
  p.language = 4;
  p.on_launch = kOnLaunchLastDocument;
  p.recent_limit = 0;
  p.check_updates = false;
  p.recent_colors[0] = Rgb{255, 0, 12};
  // The default file has none of these four. Once set they follow recent_colors, and advanced is
  // stored under the key mode.
  p.advanced = p.welcomed = p.reduce_motion = true;
  p.show_guides = false;
  const auto file = home() / "preferences.json";
  save_shell_preferences(file, shell_preferences_json(p));
  EXPECT_EQ(python_keys(file),
            "appearance,language,on_launch,recent_limit,check_updates,"
            "recent_colors,mode,welcomed,reduce_motion,show_guides\n");
  auto jq = base::testing::run_tool({"jq", "-c",
                                     "[.appearance,.language,.on_launch,.recent_limit,"
                                     ".check_updates,.recent_colors[0],.recent_colors[1],.mode,"
                                     ".welcomed,.reduce_motion,.show_guides]",
                                     file.string()});
  ASSERT_TRUE(jq);
  // Language 4 comes out as "hu", a set colour as an array of three numbers, and the untouched
  // second slot stays null.
  EXPECT_EQ(*jq,
            "[\"dark\",\"hu\",\"last_document\",0,false,[255,0,12],null,\"advanced\",true,"
            "true,false]\n");
  // A language byte above 6 (other than a real index) is written as unset.
  p.language = 9;
  EXPECT_NE(shell_preferences_json(p).find("\"language\": null"), std::string::npos);
  // The application's form writes the flag as a boolean.
  std::string text;
  base::json::Writer out(text);
  out.begin_object();
  // write_shell_keys adds members only, so the object has to be opened before this call and closed
  // after it.
  write_shell_keys(out, p, AdvancedKey::Boolean);
  out.end_object();
  EXPECT_NE(text.find("\"advanced\":true"), std::string::npos);
  EXPECT_EQ(text.find("\"mode\""), std::string::npos);
}

TEST_F(Preferences, SameAsComparesKindAndEveryField) {
  // Its shell part equals that of plain, so only a look at the type can tell the two apart.
  class Other final : public SharedPreferences {
   public:
    ShellPreferences shell_part() const override { return {}; }
    std::shared_ptr<const SharedPreferences> with_shell(const ShellPreferences&) const override {
      return std::make_shared<Other>();
    }
    bool same_as(const SharedPreferences& o) const override { return o.as<Other>() != nullptr; }
    std::string json_text() const override { return "{}"; }
  };
  const ShellOnlyPreferences plain;
  EXPECT_TRUE(plain.same_as(ShellOnlyPreferences{}));
  EXPECT_FALSE(plain.same_as(Other{}));
  ShellPreferences changed;
  // The last slot is changed, because a comparison that stopped short of the array's end would
  // miss it.
  changed.recent_colors[5] = Rgb{1, 2, 3};
  auto next = plain.with_shell(changed);
  EXPECT_FALSE(plain.same_as(*next));
  EXPECT_EQ(next->shell_part(), changed);
  EXPECT_NE(next->as<ShellOnlyPreferences>(), nullptr);
}

TEST_F(Preferences, SaveGoesIntoTheDataFolderMadeOwnerOnly) {
  ShellOnlyPreferences(ShellPreferences{.recent_limit = 7}).save();
  // The save goes through preferences_writer, so the file may be read only once the writer is
  // idle.
  preferences_writer().wait_idle();
  EXPECT_NE(read_file(data() / "preferences.json").find("\"recent_limit\": 7"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(data() / "preferences.json.tmp"));
  EXPECT_EQ(std::filesystem::status(data()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
}

TEST_F(Preferences, FiftyChangesAgainstASlowWriterLeaveTheNewestWholeFile) {
  const auto file = home() / "preferences.json";
  std::atomic<int> writes{0}, running{0}, overlap{0};
  PreferencesWriter writer({}, [&](const std::filesystem::path& target, const std::string& text) {
    // The old value is nonzero only when another write is still inside this function, so overlap
    // counts writes that run at the same time.
    if (running.fetch_add(1) != 0) overlap.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    save_shell_preferences(target, text);
    writes.fetch_add(1);
    running.fetch_sub(1);
  });
  for (std::uint64_t i = 1; i <= 50; ++i) {
    writer.submit(file, shell_preferences_json(ShellPreferences{.recent_limit = i}));
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  writer.wait_idle();
  EXPECT_EQ(overlap.load(), 0);
  // A write takes at least 5 ms and submits come far faster, so texts that wait must give way to
  // newer ones. Fifty writes would mean that nothing was dropped.
  EXPECT_LT(writes.load(), 50);
  EXPECT_GE(writes.load(), 2);
  EXPECT_EQ(read_file(file), shell_preferences_json(ShellPreferences{.recent_limit = 50}));
  EXPECT_EQ(base::testing::list_names(home()), std::set<std::string>{"preferences.json"});
}

}  // namespace
}  // namespace shell
