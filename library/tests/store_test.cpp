/*
 * Checks how the app's persistent store is written to photo.json in the data folder. Most tests
 * fill the editor's store, save it through the fake host, then examine the raw text or parse
 * single members back with the settings readers. They cover the default document, values JSON
 * can't hold, paths that aren't UTF-8, failing file calls and the lack of a data folder. A failed
 * save must leave both the old file and the values in memory intact.
 */
#include "library/store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/json/reader.h"
#include "base/tests/fault_file_ops.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "library/open.h"
#include "library/testing/fake_host.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using base::testing::list_names;
using base::testing::read_text;
using base::testing::write_text;
using testing::FakeHost;

struct Saving {
  // Names the data folder without creating it, so saving has to create it. A test that writes
  // photo.json itself must make the folder first.
  Saving() { host.data = folder.path() / "data"; }
  // Needs host.data to be set; the test that resets it must not call this.
  fs::path file() const { return *host.data / "photo.json"; }
  std::vector<testing::LogRecord> store_logs() const {
    std::vector<testing::LogRecord> found;
    // Keeps the store's own records, so that messages logged by other parts of the host don't
    // upset the counts.
    for (auto& record : host.logs()) {
      if (record.target == kStoreLogTarget) found.push_back(record);
    }
    return found;
  }

  base::testing::TempFolder folder;
  EditorState editor;
  // Takes a reference to editor, so it must stay declared after it.
  FakeHost host{editor};
};

// Reads the value of `key` of the document's top object with `read`.
template <class ReadValue>
auto read_member(const std::string& text, std::string_view key, ReadValue read)
    -> decltype(read(std::declval<base::json::Reader&>())) {
  // Walks the top object, skipping the value of each key that doesn't match. For "looks" it passes
  // over library, export and export_presets first. If the key is missing, the closing token fails
  // an expectation and `read` is still called, because the function has to return its result type.
  base::json::Reader r(text);
  EXPECT_TRUE(r.next());  // {
  while (true) {
    auto k = r.next();
    EXPECT_TRUE(k && k->token == base::json::Token::Key);
    if (!k || k->token != base::json::Token::Key) return read(r);
    if (k->text == key) return read(r);
    EXPECT_TRUE(r.skip_value(base::json::SkipDepth::Unlimited));
  }
}

std::string golden(const std::string& name) {
  return read_text(fs::path(ZV_TEST_DIR) / "data" / name);
}

TEST(SaveStore, FreshDataFolderGetsTheDefaultsWithTheLibraryInOrder) {
  Saving t;
  // Two missing levels, so that creating just the last folder would not be enough.
  t.host.data = t.folder.path() / "new" / "data";  // nothing of it exists yet
  const fs::path library = t.folder.path() / "Trip.tarnu";
  ASSERT_TRUE(open_library(t.editor, t.host, library));

  std::string text = read_text(t.file());
  const std::string quoted = "\"" + library.string() + "\"";
  ASSERT_NE(text.find(quoted), std::string::npos) << text;
  // The temporary folder's path differs from run to run, so it is swapped for a fixed mark before
  // the comparison with the golden file.
  text.replace(text.find(quoted), quoted.size(), "\"@LIBRARY@\"");
  EXPECT_EQ(text, golden("fresh_photo.json"));
  // A leftover temporary file from the save would show up here.
  EXPECT_EQ(list_names(*t.host.data), std::set<std::string>{"photo.json"});

  // Other readers take it as it is, keys in the written order.
  if (base::testing::have_tool("jq")) {
    EXPECT_EQ(base::testing::run_tool({"jq", "-c", "keys_unsorted", t.file().string()}),
              "[\"library\",\"export\",\"export_presets\",\"looks\",\"import_folder\",\"copied\","
              "\"print\"]\n");
  }
  const std::string script =
      "import json, sys\n"
      "doc = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "print(doc['library'], doc['looks'], doc['copied'], doc['print']['margin_mm'])\n";
  // Unlike jq, python3 is required. None shows that copied was written as null, and 10.0 that the
  // margin was written as a decimal number: a plain 10 would print without the fraction.
  EXPECT_EQ(base::testing::run_tool({"python3", "-c", script, t.file().string()}),
            library.string() + " [] None 10.0\n");
}

TEST(SaveStore, LooksAndCopiedSettingsWithNaNReadBack) {
  Saving t;
  settings::Settings warm;
  // JSON has no NaN, so the writer must replace it. The test checks that a number comes back and
  // that no null was written, but not which number.
  warm.exposure = std::numeric_limits<float>::quiet_NaN();
  warm.temperature = 12.5f;
  t.editor.store.looks = {{"Warm", warm, {settings::SettingsGroup::WhiteBalance}},
                          {"Warm", {}, {}}};
  t.editor.store.copied = settings::CopiedSettings{warm, {}};
  save_store(t.editor.store, t.host);
  const std::string text = read_text(t.file());

  auto looks = read_member(text, "looks", settings::read_user_looks);
  ASSERT_TRUE(looks) << looks.error().message();
  ASSERT_EQ(looks->size(), 2u);  // two looks of one name are both kept, in order
  EXPECT_EQ((*looks)[0].name, "Warm");
  EXPECT_EQ((*looks)[0].settings.temperature, 12.5f);
  EXPECT_FALSE(std::isnan((*looks)[0].settings.exposure));
  EXPECT_EQ((*looks)[0].groups, std::vector{settings::SettingsGroup::WhiteBalance});
  EXPECT_EQ((*looks)[1].settings, settings::Settings{});
  auto copied = read_member(text, "copied", settings::read_copied_settings);
  ASSERT_TRUE(copied) << copied.error().message();
  // The first check says the member was parsed, this one that it held settings and not null.
  ASSERT_TRUE(*copied);
  EXPECT_EQ((*copied)->settings.temperature, 12.5f);
  EXPECT_EQ(text.find("\"exposure\": null"), std::string::npos) << text;
}

TEST(SaveStore, PathsThatAreNotUtf8AreWrittenAsNullWithAWarning) {
  Saving t;
  // In UTF-8 the byte E9 opens a three-byte sequence, and here nothing follows it, so the name is
  // a valid Linux path but not valid text.
  const fs::path bad = t.folder.path() / "caf\xe9";
  t.editor.store.library = bad;
  t.editor.store.import_folder = bad;
  t.editor.store.export_options.folder = bad;
  settings::Preset kept{"Web", {}};
  kept.options.folder = t.folder.path() / "web";
  settings::Preset lost{"Print", {}};
  lost.options.folder = bad;
  t.editor.store.export_presets = {kept, lost};
  save_store(t.editor.store, t.host);

  const std::string text = read_text(t.file());
  // The line break and the two spaces tie the match to a key of the top object.
  EXPECT_NE(text.find("\n  \"library\": null,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  \"import_folder\": null,\n"), std::string::npos);
  auto presets = read_member(text, "export_presets", settings::read_presets);
  ASSERT_TRUE(presets) << presets.error().message();
  ASSERT_EQ(presets->size(), 2u);
  // One bad path costs only itself: the other preset keeps its folder, and the bad one keeps its
  // place with no folder.
  EXPECT_EQ((*presets)[0].options.folder, t.folder.path() / "web");
  EXPECT_EQ((*presets)[1].options.folder, std::nullopt);
  auto options = read_member(text, "export", settings::read_export_options);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->folder, std::nullopt);

  std::vector<std::string> messages;
  for (const auto& record : t.store_logs()) {
    EXPECT_EQ(record.level, LogLevel::Warn);
    messages.push_back(record.message);
  }
  // The warnings come in the order the members are written, and the preset's index counts from
  // zero.
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "library in photo.json written as null: its path is not valid UTF-8",
                "export.folder in photo.json written as null: its path is not valid UTF-8",
                "export_presets[1].folder in photo.json written as null: its path is not "
                "valid UTF-8",
                "import_folder in photo.json written as null: its path is not valid UTF-8",
            }));
}

TEST(SaveStore, FailedWriteLogsAndKeepsThePreviousDocument) {
  using base::testing::FileCall;
  for (auto call : {FileCall::Rename, FileCall::Write, FileCall::Fsync, FileCall::Open}) {
    SCOPED_TRACE(base::testing::name(call));
    Saving t;
    fs::create_directories(*t.host.data);
    write_text(t.file(), "{\"library\": \"/old\"}");
    t.editor.store.library = "/new";
    // The faults are in force just inside the block below, so the later save in this round uses
    // the ordinary file calls and can succeed.
    base::testing::FaultFileOps faults;
    {
      base::ScopedFileOps use(faults);
      faults.arm(call, 1, EIO);
      save_store(t.editor.store, t.host);
      EXPECT_TRUE(faults.disarm());
    }
    // Whichever call fails, the old text must survive whole, which rules out writing over
    // photo.json in place.
    EXPECT_EQ(read_text(t.file()), "{\"library\": \"/old\"}");
    EXPECT_EQ(list_names(*t.host.data), std::set<std::string>{"photo.json"});
    ASSERT_EQ(t.store_logs().size(), 1u);
    EXPECT_EQ(t.store_logs()[0].message,
              "could not save photo.json: " + base::IoError::system(EIO).message());
    EXPECT_EQ(t.store_logs()[0].level, LogLevel::Warn);

    // The Store kept its values: the next save writes them.
    save_store(t.editor.store, t.host);
    EXPECT_NE(read_text(t.file()).find("\"library\": \"/new\""), std::string::npos);
  }
}

TEST(SaveStore, WithoutADataFolderNothingIsWrittenOrLogged) {
  Saving t;
  t.host.data.reset();
  save_store(t.editor.store, t.host);
  // Looks at all the host's logs, not just the store's: having no data folder is no error.
  EXPECT_TRUE(t.host.logs().empty());
  EXPECT_TRUE(list_names(t.folder.path()).empty());
}

}  // namespace
}  // namespace photo_app::library
