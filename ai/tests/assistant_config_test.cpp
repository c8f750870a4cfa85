// The bridge's entry in Claude Desktop's and Codex's settings files: what is kept byte for
// byte, what the editors refuse, the status, and how a file is replaced.
#include "ai/bridge/assistant_config.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "base/tests/fault_file_ops.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"

namespace photo_app::ai {
namespace {

namespace fs = std::filesystem;
using base::testing::read_text;
using base::testing::TempFolder;
using base::testing::write_text;
using Kind = SetupStatus::Kind;

// Checks how the bridge's entry is put into, found in and taken out of two settings formats, JSON
// for Claude Desktop and TOML for Codex. The first tests work on text alone: two helpers turn an
// edit's outcome into one string, so new text, no change and refusal can be compared alike. The
// later ones use real files below a temporary home folder, going from the environment to the
// folders, the candidate files, the write with its backup, and the status read back. The entry
// below is the one most tests write and look for.
const BridgeEntry kEntry{"zorv-photo", "/opt/zorv/zorv-vantorra"};

// Folds the three outcomes into one string: a refusal becomes "error: " and its reason, an empty
// optional becomes "(unchanged)", and otherwise the new text is returned. A text of nullopt stands
// for a file that does not exist.
std::string set_up(AssistantKind kind, const ConfigText& text) {
  auto edited = kind == AssistantKind::Codex ? codex_config_set_entry(text, "zorv-photo", &kEntry)
                                             : claude_config_set_entry(text, "zorv-photo", &kEntry);
  if (!edited) return "error: " + edited.error();
  return edited->value_or("(unchanged)");
}

// The same folding for removal, which the editors perform when the entry pointer is null.
std::string removed(AssistantKind kind, const ConfigText& text) {
  auto edited = kind == AssistantKind::Codex ? codex_config_set_entry(text, "zorv-photo", nullptr)
                                             : claude_config_set_entry(text, "zorv-photo", nullptr);
  if (!edited) return "error: " + edited.error();
  return edited->value_or("(unchanged)");
}

TEST(ClaudeConfig, OtherValuesKeepTheirTextAndTheEntryComesLast) {
  // The odd number forms 1.50 and 3e1 and the uneven indents are deliberate: a parse and rewrite
  // of the values would turn them into something else and fail the comparison.
  const std::string before =
      "\n{\n    \"theme\": \"dark\",\n    \"mcpServers\": {\n"
      "        \"other\": { \"command\": \"/bin/o\", \"args\": [] }\n    },\n"
      "    \"window\": {\n        \"w\": 1.50,\n        \"h\": 3e1\n    }\n}\n\n";
  // Only the outer two levels are laid out afresh, with two and four spaces, and the blank lines
  // around the object go. Each value keeps its own text, so the lines inside "window" still have
  // their eight spaces.
  const std::string after =
      "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n"
      "    \"other\": { \"command\": \"/bin/o\", \"args\": [] },\n"
      "    \"zorv-photo\": {\"command\":\"/opt/zorv/zorv-vantorra\",\"args\":[\"--mcp\"]}\n  },\n"
      "  \"window\": {\n        \"w\": 1.50,\n        \"h\": 3e1\n    }\n}\n";
  EXPECT_EQ(set_up(AssistantKind::ClaudeDesktop, before), after);
  // Set up again: the same text; the entry's old value is replaced where it stands.
  EXPECT_EQ(set_up(AssistantKind::ClaudeDesktop, after), after);
  // Removing the last server must also drop the comma after the one before it, or the file would
  // no longer be valid JSON.
  EXPECT_EQ(removed(AssistantKind::ClaudeDesktop, after),
            "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n"
            "    \"other\": { \"command\": \"/bin/o\", \"args\": [] }\n  },\n"
            "  \"window\": {\n        \"w\": 1.50,\n        \"h\": 3e1\n    }\n}\n");
  // Removal goes by the key alone, so a value that is not even an object is taken out too; the
  // emptied "mcpServers" stays.
  EXPECT_EQ(removed(AssistantKind::ClaudeDesktop, "{\"mcpServers\":{\"zorv-photo\":1}}"),
            "{\n  \"mcpServers\": {}\n}\n");
}

TEST(AssistantConfig, EditorCases) {
  using enum AssistantKind;
  struct Case {
    AssistantKind kind;
    ConfigText text;
    bool remove;
    std::string expected;
  };
  // Expected both for a missing file and for one holding only white space.
  const std::string claude_new =
      "{\n  \"mcpServers\": {\n    \"zorv-photo\": "
      "{\"command\":\"/opt/zorv/zorv-vantorra\",\"args\":[\"--mcp\"]}\n  }\n}\n";
  // Without earlier content there is no blank line before the header, unlike an entry appended to
  // existing text.
  const std::string codex_new =
      "[mcp_servers.zorv-photo]\ncommand = \"/opt/zorv/zorv-vantorra\"\nargs = [\"--mcp\"]\n"
      "tool_timeout_sec = 900\n";
  // Removing an entry that is not there reports no change, so the caller has nothing to write. A
  // container of the wrong type is refused for removal as well as for setting up. Columns count
  // from 1: in {"a":1,} the comma is column 7 and the error names the brace at column 8. Blank
  // text is replaced in JSON but kept in front of the entry in TOML.
  const Case cases[] = {
      {ClaudeDesktop, std::nullopt, false, claude_new},
      {ClaudeDesktop, " \n\t", false, claude_new},
      {ClaudeDesktop, "{\"a\":1}", true, "(unchanged)"},
      {ClaudeDesktop, "{\"mcpServers\":{\"x\":{}}}", true, "(unchanged)"},
      {ClaudeDesktop, std::nullopt, true, "(unchanged)"},
      {ClaudeDesktop, "{\"a\":1,}", false,
       "error: not valid JSON settings (trailing comma at line 1 column 8)"},
      {ClaudeDesktop, "[1]", false,
       "error: not valid JSON settings (expected an object at line 1 column 1)"},
      {ClaudeDesktop, "{\"mcpServers\":[]}", false, "error: \"mcpServers\" is not an object"},
      {ClaudeDesktop, "{\"mcpServers\":3}", true, "error: \"mcpServers\" is not an object"},
      {Codex, std::nullopt, false, codex_new},
      {Codex, "\n \n", false, "\n \n" + codex_new},
      {Codex, "a = 1", true, "(unchanged)"},
      {Codex, "[mcp_servers.x]\ncommand = \"y\"\n", true, "(unchanged)"},
      {Codex, "mcp_servers = 3\n", false, "error: \"mcp_servers\" is not a table"},
      {Codex, "mcp_servers = [1]\n", true, "error: \"mcp_servers\" is not a table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(no file)"));
    EXPECT_EQ(c.remove ? removed(c.kind, c.text) : set_up(c.kind, c.text), c.expected);
  }
  // Only the start of the message is fixed here; the detail in the brackets is left open.
  EXPECT_TRUE(set_up(Codex, "a = = 1").starts_with("error: not valid TOML settings ("))
      << set_up(Codex, "a = = 1");
}

// Reads the entry back with Python's own TOML reader.
std::string python_entry(const std::string& text, const TempFolder& dir) {
  write_text(dir / "check.toml", text);
  // An independent reader shows that the edited text is valid TOML and not merely the text
  // expected. Sorted keys give a fixed order to compare, and 2>&1 puts a Python error into the
  // output, where a failed comparison will print it.
  const auto r = base::testing::run_command(
      "/usr/bin/python3 -c 'import json,sys,tomllib; "
      "print(json.dumps(tomllib.load(open(sys.argv[1],\"rb\"))[\"mcp_servers\"][\"zorv-photo\"],"
      "sort_keys=True))' " +
      (dir / "check.toml").string() + " 2>&1");
  return r.output;
}

TEST(CodexConfig, EveryByteOutsideTheEntryIsKept) {
  struct Case {
    const char* what;
    std::string before, after;  // after: without the appended entry
  };
  // Each case holds the old entry in another form TOML allows, and all of that form must go:
  // sub-tables such as env, every dotted key, or an inline table running over several lines. In
  // the last case the same header also stands inside a multi-line string, where it is plain text
  // and must survive, so a search for the header line alone would cut the wrong place.
  const Case cases[] = {
      {"comments, blank lines, an old entry with a sub-table",
       "# Codex settings\nmodel = \"o3\"\n\n[mcp_servers.other]\ncommand = \"/usr/bin/other\"  # "
       "keep me\n\n[mcp_servers.zorv-photo]\ncommand = \"/old\"\nargs = [\"--old\"]\n\n"
       "[mcp_servers.zorv-photo.env]\nKEY = \"secret\"\n\n[profiles.fast]\nmodel = \"mini\"\n",
       "# Codex settings\nmodel = \"o3\"\n\n[mcp_servers.other]\ncommand = \"/usr/bin/other\"  # "
       "keep me\n\n[profiles.fast]\nmodel = \"mini\"\n"},
      {"dotted keys",
       "model = \"o3\"\nmcp_servers.zorv-photo.command = \"/old\"\n"
       "mcp_servers.zorv-photo.args = []\nmcp_servers.keep.command = \"k\"\n",
       "model = \"o3\"\nmcp_servers.keep.command = \"k\"\n"},
      {"an inline entry below [mcp_servers]",
       "[mcp_servers]\nkeep = { command = \"k\" }\nzorv-photo = { command = \"/old\", args = [\n"
       "  \"x\",\n] }\n# after\n",
       "[mcp_servers]\nkeep = { command = \"k\" }\n# after\n"},
      {"a multi-line string naming the entry's header",
       "notes = \"\"\"\n[mcp_servers.zorv-photo]\ncommand = \"fake\"\n\"\"\"\n"
       "[mcp_servers.zorv-photo]\ncommand = \"/old\"",
       "notes = \"\"\"\n[mcp_servers.zorv-photo]\ncommand = \"fake\"\n\"\"\"\n"},
  };
  // Begins with a newline because the entry is set off by a blank line. It is expected at the end
  // of the text even where the old one stood in the middle, as in the first case before
  // [profiles.fast].
  const std::string entry =
      "\n[mcp_servers.zorv-photo]\ncommand = \"/opt/zorv/zorv-vantorra\"\nargs = [\"--mcp\"]\n"
      "tool_timeout_sec = 900\n";
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = set_up(AssistantKind::Codex, c.before);
    EXPECT_EQ(text, c.after + entry);
    // Removal gives the same text as setting up does before it appends the new entry.
    EXPECT_EQ(removed(AssistantKind::Codex, c.before), c.after);
    if (!text.starts_with("error") && base::testing::check_tool("python3")) {
      EXPECT_EQ(python_entry(text, dir),
                "{\"args\": [\"--mcp\"], \"command\": \"/opt/zorv/zorv-vantorra\", "
                "\"tool_timeout_sec\": 900}\n");
    }
  }
  // An inline mcp_servers is rewritten on its own line; the lines around it stay.
  const std::string inline_before =
      "model = \"o3\"\nmcp_servers = { keep = { command = \"k\" }, zorv-photo = { command = "
      "\"/old\" } }\n\n[profiles]\nx = 1\n";
  // TOML does not let a later [mcp_servers.zorv-photo] header extend an inline table, so here the
  // entry cannot be appended at the end and has to go inside the braces.
  const std::string text = set_up(AssistantKind::Codex, inline_before);
  ASSERT_FALSE(text.starts_with("error")) << text;
  // The rewritten line is checked only at its start and end, together with the untouched lines
  // around it; the entry inside is read back by Python.
  EXPECT_TRUE(text.starts_with("model = \"o3\"\nmcp_servers = {")) << text;
  EXPECT_TRUE(text.ends_with("}\n\n[profiles]\nx = 1\n")) << text;
  EXPECT_EQ(python_entry(text, dir),
            "{\"args\": [\"--mcp\"], \"command\": \"/opt/zorv/zorv-vantorra\", "
            "\"tool_timeout_sec\": 900}\n");
  EXPECT_EQ(removed(AssistantKind::Codex, inline_before).find("zorv-photo"), std::string::npos);
  // A path with a quote, a backslash and a tab is written as a basic string with escapes.
  const BridgeEntry odd{"zorv-photo", "/opt/a\"b\\c\td"};
  auto escaped = codex_config_set_entry(std::nullopt, "zorv-photo", &odd);
  ASSERT_TRUE(escaped.has_value()) << escaped.error();
  EXPECT_NE((*escaped)->find(R"(command = "/opt/a\"b\\c\td")"), std::string::npos);
}

class ConfigFiles : public ::testing::Test {
 protected:
  // Points the variables the folders come from at the temporary folder, so no test touches the
  // real settings of whoever runs it. CODEX_HOME is cleared because a value from outside would
  // override the default below HOME. The environment belongs to the whole process, so it is set
  // again before each test.
  void SetUp() override {
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::unsetenv("CODEX_HOME");
    fs::create_directories(dir / "home");
  }
  // Works the folders out anew on each call, so a test can change a variable and see the effect at
  // once.
  AssistantFolders folders() { return *codex_home(); }
  TempFolder dir;
};

TEST_F(ConfigFiles, FoldersFollowTheEnvironment) {
  EXPECT_EQ(folders().roaming, dir / "config");
  EXPECT_EQ(folders().codex, dir / "home" / ".codex");
  EXPECT_EQ(folders().local, std::nullopt);
  ::setenv("CODEX_HOME", "relative/codex", 1);
  // A relative CODEX_HOME is ignored and the default below HOME still applies; only the absolute
  // path set next takes effect.
  EXPECT_EQ(folders().codex, dir / "home" / ".codex");
  ::setenv("CODEX_HOME", (dir / "codex").c_str(), 1);
  EXPECT_EQ(folders().codex, dir / "codex");
  EXPECT_EQ(claude_config_candidates(AssistantKind::Codex, folders()),
            std::vector<fs::path>{dir / "codex" / "config.toml"});
  EXPECT_EQ(claude_config_candidates(AssistantKind::ClaudeDesktop, folders()),
            std::vector<fs::path>{dir / "config" / "Claude" / "claude_desktop_config.json"});
}

TEST_F(ConfigFiles, SetUpFromNothingThenAgainThenStatus) {
  ::setenv("CODEX_HOME", (dir / "codex").c_str(), 1);
  for (AssistantKind kind : {AssistantKind::ClaudeDesktop, AssistantKind::Codex}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const auto candidates = claude_config_candidates(kind, folders());
    // Neither assistant's folder exists yet, which is reported as no assistant and not as a
    // missing entry. The write that follows has to create the folder itself.
    EXPECT_EQ(assistant_setup_status(kind, folders(), kEntry).kind, Kind::NoAssistant);
    auto first = write_config_file(candidates, kind, kEntry);
    ASSERT_TRUE(first.has_value()) << first.error().reason;
    ASSERT_EQ(first->size(), 1u);
    // There was no earlier file, so there is nothing to back up.
    EXPECT_EQ((*first)[0].backup, std::nullopt);
    const std::string written = read_text(candidates[0]);
    // Writing the same entry again leaves the text as it was but still makes a backup, named after
    // the file: config.toml gives config.toml.zorv-photo.bak.
    auto second = write_config_file(candidates, kind, kEntry);
    ASSERT_TRUE(second.has_value());
    ASSERT_TRUE((*second)[0].backup.has_value());
    EXPECT_EQ((*second)[0].backup->filename(),
              candidates[0].filename().string() + ".zorv-photo.bak");
    EXPECT_EQ(read_text(*(*second)[0].backup), written);
    EXPECT_EQ(read_text(candidates[0]), written);
    // The entry starts this program; through a link to it too; another program is named.
    EXPECT_EQ(assistant_setup_status(kind, folders(), kEntry), (SetupStatus{Kind::SetUp, {}}));
    // The entry is found by its name and then its command is compared, so a different program is
    // reported together with the command that stands in the file.
    EXPECT_EQ(assistant_setup_status(kind, folders(), {"zorv-photo", "/other/exe"}),
              (SetupStatus{Kind::OtherCommand, "/opt/zorv/zorv-vantorra"}));
    // Here the program matches but the name does not, and the name decides: the entry counts as
    // not set up.
    EXPECT_EQ(assistant_setup_status(kind, folders(), {"zorv-x", "/opt/zorv/zorv-vantorra"}),
              (SetupStatus{Kind::NotSetUp, {}}));
    // The byte 0xff cannot occur in UTF-8, so the file is reported as unreadable, with its path
    // before the reason, instead of as lacking the entry.
    write_text(candidates[0], "\xff");
    EXPECT_EQ(assistant_setup_status(kind, folders(), kEntry),
              (SetupStatus{Kind::Unreadable,
                           candidates[0].string() + ": stream did not contain valid UTF-8"}));
  }
}

TEST_F(ConfigFiles, ALinkToTheProgramIsSetUpAndCaseMatters) {
  fs::create_directories(dir / "Bin");
  write_text(dir / "Bin" / "exe", "");
  fs::create_symlink(dir / "Bin" / "exe", dir / "link");
  const auto candidates = claude_config_candidates(AssistantKind::ClaudeDesktop, folders());
  // The file records the path of the link, while the status below is asked about the link's
  // target; both must be recognised as one program.
  ASSERT_TRUE(
      write_config_file(candidates, AssistantKind::ClaudeDesktop, {"zorv-photo", dir / "link"})
          .has_value());
  EXPECT_EQ(assistant_setup_status(AssistantKind::ClaudeDesktop, folders(),
                                   {"zorv-photo", dir / "Bin" / "exe"})
                .kind,
            Kind::SetUp);
  // The path differs from the real one only in the case of one letter. It must count as another
  // program, so paths are not compared with case ignored.
  EXPECT_EQ(assistant_setup_status(AssistantKind::ClaudeDesktop, folders(),
                                   {"zorv-photo", dir / "bin" / "exe"})
                .kind,
            Kind::OtherCommand);
}

TEST_F(ConfigFiles, ReadLimitUtf8AndRemovalWritesNothing) {
  fs::create_directories(dir / "f");
  // The limit is inclusive: a file of exactly kMaxConfigBytes is read, and one byte more is
  // refused.
  write_text(dir / "f" / "a.json", std::string(kMaxConfigBytes, ' '));
  EXPECT_EQ(read_config_file(dir / "f" / "a.json").value()->size(), kMaxConfigBytes);
  write_text(dir / "f" / "a.json", std::string(kMaxConfigBytes + 1, ' '));
  EXPECT_EQ(read_config_file(dir / "f" / "a.json").error(),
            (ConfigError{dir / "f" / "a.json", "the file is too large"}));
  // A missing file is a success without text, not an error, which is how a first set-up can start
  // from nothing.
  EXPECT_EQ(read_config_file(dir / "f" / "none.json").value(), std::nullopt);
  // The byte 0xc3 opens a two-byte character, but a quote follows where the second byte should be.
  write_text(dir / "f" / "a.json", "{\"x\":\"\xc3\"}");
  EXPECT_EQ(read_config_file(dir / "f" / "a.json").error().reason,
            "stream did not contain valid UTF-8");
  // A bare file name has no parent folder, so it is refused.
  EXPECT_EQ(replace_config_file("name-only.json", "{}", "zorv-photo").error().reason, "no folder");
  // A path that is not valid UTF-8 gives no entry at all, while one with a valid character outside
  // ASCII is kept unchanged.
  EXPECT_EQ(make_bridge_entry("zorv-photo", "/opt/\xff/exe"), std::nullopt);
  EXPECT_EQ(make_bridge_entry("zorv-photo", "/opt/ü/exe")->program, "/opt/ü/exe");
}

TEST_F(ConfigFiles, ModeIsKeptAndAFailedRenameLeavesTheFile) {
  const fs::path file = dir / "config" / "Claude" / "claude_desktop_config.json";
  fs::create_directories(file.parent_path());
  write_text(file, "{\"keys\":\"secret\"}");
  ::chmod(file.c_str(), 0600);
  auto done = replace_config_file(file, "{}\n", "zorv-photo");
  ASSERT_TRUE(done.has_value()) << done.error().reason;
  struct stat s {};
  ASSERT_EQ(::stat(file.c_str(), &s), 0);
  // The mask 07777 also covers the set-id and sticky bits, so the whole mode must match. The file
  // may hold keys, so neither the replacement nor the backup checked next may become readable by
  // others.
  EXPECT_EQ(s.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat((*done)->c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 07777, 0600u);
  // The backup holds the text from before the replacement.
  EXPECT_EQ(read_text(**done), "{\"keys\":\"secret\"}");

  base::testing::FaultFileOps faults;
  // The faulty operations are put in place only now, after the first replacement has succeeded,
  // and they stay until the end of the test.
  base::ScopedFileOps use(faults);
  // EXDEV is what the system returns for a rename across file systems. The error must reach the
  // caller with the system's own message.
  faults.arm(base::testing::FileCall::Rename, 1, EXDEV);
  auto failed = replace_config_file(file, "{\"new\":1}\n", "zorv-photo");
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().reason, std::system_category().message(EXDEV));
  // The text of the earlier successful replacement is still there, so a failure at the rename
  // leaves the old file whole.
  EXPECT_EQ(read_text(file), "{}\n");
  // The new text is prepared in a hidden file in the same folder, and a failed rename must not
  // leave it behind.
  EXPECT_FALSE(fs::exists(file.parent_path() / ".claude_desktop_config.json.zorv-photo.tmp"));
}

// The second path must match the first from the root, component by component. A slash at its end
// makes no difference; /home/x/.cache/tm fails although its characters begin the first path,
// because tm is not the whole component tmp. Case counts, and a second path longer than the first
// does not match.
TEST(ComparePathTexts, ComponentsNotCharacters) {
  EXPECT_TRUE(compare_path_texts("/home/x/.cache/tmp/app/x", "/home/x/.cache/tmp"));
  EXPECT_TRUE(compare_path_texts("/home/x/.cache/tmp/app/x", "/home/x/.cache/tmp/"));
  EXPECT_FALSE(compare_path_texts("/home/x/.cache/tmp/app/x", "/home/x/.cache/tm"));
  EXPECT_FALSE(compare_path_texts("/home/x/.cache/tmp/app/x", "/home/X/.cache/tmp"));
  EXPECT_FALSE(compare_path_texts("/home/x", "/home/x/y"));
}

}  // namespace
}  // namespace photo_app::ai
