/*
 * Covers the guides from their markup to the record of which ones were learned. The text tests
 * turn markup into plain text with spans, group guides by section and search them, with
 * upper_label supplying the key labels. The file tests write and read learned.json in a data home
 * of their own; a LearnedOwner remembers its first read, so a test that wants the file's current
 * content makes a new owner.
 */
#include "shell/core/learn.h"

#include <cstdlib>

#include "base/log.h"
#include "shell/core/tests/shell_fixture.h"

namespace shell::learn {
namespace {

// The detour through unsigned char is needed because toupper is undefined for negative values
// other than EOF.
std::string upper_label(std::string_view binding) {
  std::string out(binding);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

TEST(GuideText, SpansTable) {
  constexpr std::string_view nb = "\u202F";
  struct Case {
    std::string_view text;
    std::string plain;
    std::vector<TextSpan> spans;
  };
  const std::string key = std::string(nb) + "CTRL-S" + std::string(nb);
  // Spans are byte offsets into the plain text, end excluded. "Press Save then " is 16 bytes, so
  // the key starts at 16; its size is 3 + 6 + 3 = 12, as U+202F takes three bytes in UTF-8, and it
  // ends at 28. For the same reason the label after "é" starts at 2. Markup that is never closed
  // stays as written, while an empty label or key still gets a span.
  const Case cases[] = {
      {"Press [Save] then {key:ctrl-s}.",
       "Press Save then " + key + ".",
       {{6, 10, SpanKind::Label}, {16, 16 + key.size(), SpanKind::Key}}},
      {"[]x", "x", {{0, 0, SpanKind::Label}}},
      {"a [b", "a [b", {}},
      {"a {key:ctrl", "a {key:ctrl", {}},
      {"{key:}", std::string(nb) + std::string(nb), {{0, 6, SpanKind::Key}}},
      {"Open {app}", "Open Zorv Vantorra", {}},
      {"{app", "{app", {}},
      {"é[ü]", "éü", {{2, 4, SpanKind::Label}}},
  };
  for (const Case& c : cases) {
    const SpannedText out = guide_text_spans(c.text, upper_label, "Zorv Vantorra");
    EXPECT_EQ(out.text, c.plain) << c.text;
    EXPECT_EQ(out.spans, c.spans) << c.text;
  }
}

Guide guide(std::string id, std::optional<std::string> section, std::string title = "",
            std::string summary = "", std::string words = "", std::vector<GuideBlock> body = {}) {
  return Guide{.id = std::move(id),
               .title = std::move(title),
               .summary = std::move(summary),
               .section = std::move(section),
               .words = std::move(words),
               .body = std::move(body)};
}

std::vector<std::string> ids(const std::vector<Guide>& guides) {
  std::vector<std::string> out;
  for (const auto& g : guides) out.push_back(g.id);
  return out;
}

TEST(GuideSections, NoSectionFirstThenInOrderOfAppearance) {
  const std::vector<Guide> guides{guide("1", "B"), guide("2", std::nullopt), guide("3", "A"),
                                  guide("4", "B")};
  // Guide 2 has no section and leads. B was seen before A, so 1 and 4 come next, in list order,
  // and then 3.
  EXPECT_EQ(ids(guide_sections(guides)), (std::vector<std::string>{"2", "1", "4", "3"}));
  EXPECT_TRUE(guide_sections({}).empty());
  // A section named "" is a group of its own, after the guides without one; each guide comes
  // back whole.
  const std::vector<Guide> ordered =
      guide_sections({guide("1", "", "One"), guide("2", std::nullopt), guide("3", "")});
  EXPECT_EQ(ids(ordered), (std::vector<std::string>{"2", "1", "3"}));
  EXPECT_EQ(ordered[1].title, "One");
  EXPECT_EQ(ordered[1].section, std::optional<std::string>(""));
  EXPECT_EQ(ordered[2].section, std::optional<std::string>(""));
  EXPECT_FALSE(ordered[0].section.has_value());
}

TEST(LearnSearch, TitleBeforeBodyAndTiesKeepTheListOrder) {
  const std::vector<Guide> guides{
      guide("a", std::nullopt, "Export and share", "", "jpeg",
            {Paragraph{"Pick [Export]"}, Steps{{"one", "crop it"}}, Tip{"{key:e}"}}),
      guide("b", std::nullopt, "Crop and straighten"),
      guide("c", std::nullopt, "Rate photos", "Stars"),
      guide("d", std::nullopt, "Crop a photo"),
  };
  // The title matches in b and d score 5 each and keep their list order; the step "crop it" gives
  // guide a 1, so it moves from first to last.
  auto hits = learn_search_hits("crop", guides, upper_label, "Zorv");
  learn_sort_hits(hits);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].guide->id, "b");
  EXPECT_EQ(hits[0].score, 5u);
  EXPECT_EQ(hits[1].guide->id, "d");
  EXPECT_EQ(hits[2].guide->id, "a");  // found in a steps block
  EXPECT_EQ(hits[2].score, 1u);
  // Labels and keys are searched in their plain form.
  EXPECT_EQ(learn_search_hits("export jpeg", guides, upper_label, "Zorv").size(), 1u);
  EXPECT_EQ(learn_search_hits("[export]", guides, upper_label, "Zorv").size(), 0u);
  // Guide c is found through its summary, and position is its index in the list. at() throws when
  // there is no hit, where [] would be undefined.
  EXPECT_EQ(learn_search_hits("stars", guides, upper_label, "Zorv").at(0).position, 2u);
}

TEST(GuideRun, StepsOfTheFollowedGuideOnceEach) {
  GuideRun run{.id = "import"};
  // The result is true just when the set grew: a repeated step, another guide's step or an id in
  // different case returns false and leaves the set alone.
  EXPECT_TRUE(record_step(run, "import", "open"));
  EXPECT_FALSE(record_step(run, "import", "open"));
  EXPECT_FALSE(record_step(run, "other", "pick"));
  EXPECT_FALSE(record_step(run, "Import", "pick"));
  EXPECT_EQ(run.done, (std::unordered_set<std::string>{"open"}));
}

class Learned : public testing::DataHome {};

TEST_F(Learned, FileFormsTable) {
  struct Case {
    const char* text;
    LearnedSet set;
  };
  // The file counts only as a whole: one number among the strings, or text after the closing
  // bracket, gives an empty set and not the ids read so far. Repeated ids collapse, and spaces,
  // tabs and line ends between tokens are skipped.
  const Case cases[] = {
      {" [\"a\", \"b\", \"a\"]\n ", {"a", "b"}},
      {"[]", {}},
      {"{\"a\": 1}", {}},
      {"[\"a\", 1]", {}},
      {"[\"a\"] x", {}},
      {"", {}},
      {"[\t\"a\"\r\n,\r\n\t\"b\"]\r\n", {"a", "b"}},
  };
  for (const Case& c : cases) {
    std::filesystem::create_directories(data());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // load_learned reads it.
    std::ofstream(data() / "learned.json") << c.text;
    // A new owner for each case, since one that has already read would return the previous case's
    // set.
    LearnedOwner owner;
    EXPECT_EQ(load_learned(owner), c.set) << c.text;
  }
  // Read once: a later change of the file is not seen by the same owner.
  LearnedOwner owner;
  std::ofstream(data() / "learned.json") << "[\"x\"]";
  load_learned(owner);
  std::ofstream(data() / "learned.json") << "[\"y\"]";
  EXPECT_EQ(load_learned(owner), LearnedSet{"x"});
  std::filesystem::remove(data() / "learned.json");
  LearnedOwner fresh;
  EXPECT_TRUE(load_learned(fresh).empty());
}

// Collects messages as "target: message". It accepts every level, which leaves the filtering to
// the global maximum, and copies the text so that the lines outlive the record.
struct Warnings final : base::Logger {
  std::vector<std::string> lines;
  bool enabled(base::LogLevel, std::string_view) const override { return true; }
  void log(const base::LogRecord& r) override {
    lines.push_back(std::string(r.target) + ": " + std::string(r.message));
  }
  void flush() override {}
};

TEST_F(Learned, WrittenSortedInTheTwoSpaceFormAndReadBack) {
  // The data folder does not exist yet: it is made.
  ASSERT_FALSE(std::filesystem::exists(data()));
  LearnedSet set;
  // Ids are added in unsorted order and saved after each one, so the file is rewritten twice
  // before it is compared.
  for (const char* id : {"rate", "import", "export"}) {
    set.insert(id);
    save_learned(set);
  }
  const std::string text = testing::read_file(data() / "learned.json");
  EXPECT_EQ(text, "[\n  \"export\",\n  \"import\",\n  \"rate\"\n]");
  // The temporary file must be gone once the save is done.
  EXPECT_FALSE(std::filesystem::exists(data() / "learned.json.tmp"));
  // Python's own parser confirms that the file is valid JSON. The comparison is the exit status:
  // equal lists give False, which exits with 0.
  const std::string check =
      "python3 -c \"import json,sys; sys.exit(json.load(open(sys.argv[1])) != "
      "['export', 'import', 'rate'])\" '" +
      (data() / "learned.json").string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0);

  // Quotation marks, line feeds and a prefix of another id come back as they were.
  const LearnedSet odd{"say \"hi\"\nthen", "rat", "rate", "\\"};
  save_learned(odd);
  LearnedOwner owner;
  // Saving merges with what the file holds, so the three earlier ids are expected too. "rate" is
  // in both sets, which leaves six ids.
  LearnedSet expected = odd;
  expected.insert(set.begin(), set.end());
  EXPECT_EQ(load_learned(owner), expected);
  EXPECT_EQ(learned_text({"rate", "rat"}), "[\n  \"rat\",\n  \"rate\"\n]");
}

TEST_F(Learned, AWriteKeepsTheMarksTheFileHoldsAndAFailureIsOneWarning) {
  // Another panel's marks in the file stay; a damaged file adds nothing and is replaced.
  save_learned({"a"});
  save_learned({"b"});
  LearnedOwner both;
  EXPECT_EQ(load_learned(both), (LearnedSet{"a", "b"}));
  std::ofstream(data() / "learned.json") << "{\"a\": 1}";
  // The damaged text is an object and not a list, so there is nothing to merge and "c" stands
  // alone.
  save_learned({"c"});
  EXPECT_EQ(testing::read_file(data() / "learned.json"), "[\n  \"c\"\n]");

  std::filesystem::remove(data() / "learned.json");
  // A folder that isn't empty now stands where the file should go, so the write can't replace it.
  std::filesystem::create_directories(data() / "learned.json" / "in-the-way");
  Warnings warnings;
  base::set_max_log_level(base::LogLevelFilter::Warn);
  base::set_logger(&warnings);
  save_learned({"d"});
  // The logger is registered by address and must be withdrawn before the local object dies. Doing
  // it ahead of the ASSERT matters, as a failed ASSERT returns at once.
  base::set_logger(nullptr);
  ASSERT_EQ(warnings.lines.size(), 1u);
  EXPECT_TRUE(warnings.lines[0].starts_with("shell::learn: learned guides: ")) << warnings.lines[0];
  EXPECT_TRUE(std::filesystem::is_directory(data() / "learned.json"));
}

}  // namespace
}  // namespace shell::learn
