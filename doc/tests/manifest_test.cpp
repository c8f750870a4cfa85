/*
 * Builds manifest texts in TOML from small structs, runs them through parse_model_manifest and
 * checks what comes back. The text builders nest: manifest_text writes a head with the top-level
 * keys, then appends the output of model_text, which in turn appends that of file_text. The Rules
 * table compares whole errors, while ReaderFailures looks for a fragment of the message. The later
 * tests read accepted manifests field by field, compare the built-in manifest with its source file
 * and pin down the two text forms of ModelError.
 */
#include "doc/models/manifest.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace doc::models {
namespace {

// The parentheses matter: they ask for 64 copies of 'a', a digest of the accepted length and case.
// Braces would select the list of characters instead and give a string of two.
const std::string kDigest(64, 'a');

// Builders for manifest texts: every field has a passing default, a case changes one thing.
struct FileText {
  std::string name = "model.onnx";
  // Kept as text and written without quotes, so a case can also supply what is no valid size:
  // 10.5, a quoted "10", or a number past the limit.
  std::string size = "10";
  std::string sha256 = kDigest;
  std::string more;  // further `key = value` lines
};

struct ModelText {
  std::string id = "people";
  // Falling back to the id gives models with different ids different names too, so the rule
  // against duplicate names stays quiet unless a case sets this field.
  std::optional<std::string> name;  // the id when absent
  std::string version = "1.0";
  std::string kind = "people";
  // Goes in after the model's own keys and before its files. Behind a [[model.file]] header TOML
  // would count these lines as keys of that file.
  std::string more;
  std::vector<FileText> files = {FileText{}};
};

// Values are pasted in without TOML escaping, so a quote or backslash in a name would change the
// structure of the text and not just the value.
std::string file_text(const FileText& f) {
  return fmt::format("[[model.file]]\nname = \"{}\"\nsize = {}\nsha256 = \"{}\"\n{}\n", f.name,
                     f.size, f.sha256, f.more);
}

std::string model_text(const ModelText& m) {
  std::string text = fmt::format(
      "[[model]]\nid = \"{}\"\nname = \"{}\"\nversion = \"{}\"\nkind = \"{}\"\n"
      "licence = \"MIT\"\nweights_licence = \"CC-BY-4.0\"\nproject = \"https://p.example\"\n"
      "source = \"https://s.example\"\n{}\n",
      m.id, m.name.value_or(m.id), m.version, m.kind, m.more);
  // With an empty list no `file` key is written at all, which is why the case without files spells
  // out `file = []` through `more`.
  for (const FileText& f : m.files) text += file_text(f);
  return text;
}

// Ends with a line feed so that a case can append another top-level key directly, such as `model =
// []` or `extra = 1`.
const std::string kHead = "format = 1\nbase_url = \"https://models.example.org\"\n";

// The head has to come first: once a [[model]] header has been written, TOML assigns the following
// keys to that table, and a top-level key can no longer be added at the end.
std::string manifest_text(const std::vector<ModelText>& models, const std::string& head = kHead) {
  std::string text = head;
  for (const ModelText& m : models) text += model_text(m);
  return text;
}

// The ids run m0, m1 and so on, and the names follow them. As no two are alike, a list of 65 can
// fail on the count alone.
std::vector<ModelText> many_models(int n) {
  std::vector<ModelText> models;
  for (int i = 0; i < n; ++i) models.push_back({.id = fmt::format("m{}", i)});
  return models;
}

// Distinct names are needed here because two files with one name and no platform are refused,
// which would hide the rule about the number of files.
std::vector<FileText> many_files(int n) {
  std::vector<FileText> files;
  for (int i = 0; i < n; ++i) files.push_back({.name = fmt::format("part{}.bin", i)});
  return files;
}

std::string base_url_head(const std::string& url) {
  return fmt::format("format = 1\nbase_url = \"{}\"\n", url);
}

// A valid manifest padded with a comment to exactly `size` bytes.
std::string padded_to(std::size_t size) {
  std::string text = manifest_text({ModelText{}});
  // The 2 stands for the '#' and the closing line feed, so text, '#', padding and line feed add up
  // to `size`. The subtraction is unsigned: `size` must be at least the length of the plain
  // manifest plus 2.
  const std::size_t pad = size - text.size() - 2;
  text += '#';
  text.append(pad, 'x');
  text += '\n';
  return text;
}

struct RuleCase {
  const char* name;
  std::string text;
  // Holds only the text given to ModelError::manifest, without the prefix "the model list is
  // damaged: " that message() puts before it.
  std::optional<std::string> rule;  // the carried message; none: the text passes
};

TEST(ModelManifest, Rules) {
  const std::string id48(48, 'a');
  const std::string id49(49, 'a');
  // Limits are tested from both sides, for instance 64 and 65 models or 2^32 and 2^32 + 1 bytes. A
  // bad id, name or version gives the same message, "names of" plus the id, so the case with an
  // empty id sets a valid name to leave only one thing wrong. Files clash on name and platform
  // together: no platform and windows-x86_64 may share a name, linux-x86_64 twice may not. In the
  // last case both models are faulty, and the error of the first shows the order of checking.
  const std::vector<RuleCase> cases = {
      {"a plain manifest", manifest_text({ModelText{}}), std::nullopt},
      {"exactly 262144 bytes", padded_to(262144), std::nullopt},
      {"262145 bytes", padded_to(262145), "too large"},
      {"format 2", manifest_text({ModelText{}}, "format = 2\nbase_url = \"https://a.b\"\n"),
       "format 2"},
      {"base url of https:// alone", manifest_text({ModelText{}}, base_url_head("https://")),
       "base url https://"},
      {"base url with one more character", manifest_text({ModelText{}}, base_url_head("https://a")),
       std::nullopt},
      {"base url over plain http", manifest_text({ModelText{}}, base_url_head("http://a.example")),
       "base url http://a.example"},
      {"base url with a trailing slash",
       manifest_text({ModelText{}}, base_url_head("https://a.example/")),
       "base url https://a.example/"},
      {"base url shorter than 8 bytes", manifest_text({ModelText{}}, base_url_head("https:/")),
       "base url https:/"},
      {"64 models", manifest_text(many_models(64)), std::nullopt},
      {"65 models", manifest_text(many_models(65)), "model count"},
      {"no models", kHead + "model = []\n", "model count"},
      {"an id of 48 characters", manifest_text({{.id = id48}}), std::nullopt},
      {"an id of 49 characters", manifest_text({{.id = id49}}), "names of " + id49},
      {"an id with an upper-case letter", manifest_text({{.id = "People"}}), "names of People"},
      {"an id with _", manifest_text({{.id = "people_2"}}), "names of people_2"},
      {"an empty id", manifest_text({{.id = "", .name = "x"}}), "names of "},
      {"a name that begins with .", manifest_text({{.name = ".people"}}), "names of people"},
      {"a version with a space", manifest_text({{.version = "1 0"}}), "names of people"},
      {"a name of 96 bytes", manifest_text({{.name = std::string(96, 'N')}}), std::nullopt},
      {"a name of 97 bytes", manifest_text({{.name = std::string(97, 'N')}}), "names of people"},
      {"a name with /", manifest_text({{.name = "a/b"}}), "names of people"},
      {"two ids", manifest_text({{.id = "a"}, {.id = "a", .name = "b"}}), "a twice"},
      {"two names", manifest_text({{.id = "a", .name = "same"}, {.id = "b", .name = "same"}}),
       "b twice"},
      {"needs itself", manifest_text({{.id = "a", .more = "needs = \"a\""}}), "a needs a"},
      {"needs a model that is absent", manifest_text({{.id = "a", .more = "needs = \"zz\""}}),
       "a needs zz"},
      {"needs a model with needs of its own",
       manifest_text({{.id = "a", .more = "needs = \"b\""},
                      {.id = "b", .more = "needs = \"c\""},
                      {.id = "c"}}),
       "a needs b"},
      {"needs a model listed later",
       manifest_text({{.id = "a", .more = "needs = \"rt\""}, {.id = "rt", .kind = "runtime"}}),
       std::nullopt},
      {"16 files", manifest_text({{.files = many_files(16)}}), std::nullopt},
      {"17 files", manifest_text({{.files = many_files(17)}}), "files of people"},
      {"no files", manifest_text({{.more = "file = []", .files = {}}}), "files of people"},
      {"a file of size 0", manifest_text({{.files = {{.size = "0"}}}}), "model.onnx in people"},
      {"a file of 2^32 bytes", manifest_text({{.files = {{.size = "4294967296"}}}}), std::nullopt},
      {"a file of 2^32 + 1 bytes", manifest_text({{.files = {{.size = "4294967297"}}}}),
       "model.onnx in people"},
      {"an upper-case digest", manifest_text({{.files = {{.sha256 = std::string(64, 'A')}}}}),
       "model.onnx in people"},
      {"a digest of 63 digits", manifest_text({{.files = {{.sha256 = std::string(63, 'a')}}}}),
       "model.onnx in people"},
      {"an archive digest that is not hex",
       manifest_text({{.files = {{.more = "archive_sha256 = \"" + std::string(64, 'g') + "\""}}}}),
       "model.onnx in people"},
      {"a file name that is not safe", manifest_text({{.files = {{.name = "../x"}}}}),
       "../x in people"},
      {"one name twice without platform", manifest_text({{.files = {{}, {}}}}),
       "model.onnx in people"},
      {"one name without and with a platform",
       manifest_text({{.files = {{}, {.more = "platform = \"windows-x86_64\""}}}}), std::nullopt},
      {"one name with two platforms",
       manifest_text({{.files = {{.more = "platform = \"linux-x86_64\""},
                                 {.more = "platform = \"windows-x86_64\""}}}}),
       std::nullopt},
      {"one name twice with one platform",
       manifest_text({{.files = {{.more = "platform = \"linux-x86_64\""},
                                 {.more = "platform = \"linux-x86_64\""}}}}),
       "model.onnx in people"},
      {"one model's rules run before the next model's",
       manifest_text({{.id = "a", .files = {{.size = "0"}}}, {.id = "Bad"}}), "model.onnx in a"},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto manifest = parse_model_manifest(c.text);
    if (!c.rule) {
      // error() may only be called on a failed result. That holds here because the streamed part
      // of the macro is evaluated only when the expectation fails.
      EXPECT_TRUE(manifest.has_value()) << manifest.error().diagnostic();
      continue;
    }
    // ASSERT leaves the whole test, so the remaining cases are not run. It has to stop here, as
    // the next line reads an error that a successful parse does not have.
    ASSERT_FALSE(manifest.has_value());
    EXPECT_EQ(manifest.error(), ModelError::manifest(*c.rule));
  }
}

// Failures of the strict reading carry the reader's message; these name what is wrong.
TEST(ModelManifest, ReaderFailures) {
  // Each text fails, and the second string is a piece of the message that identifies the cause.
  // The `extra` key is added to the head because after the models it would belong to the last file
  // table. 256 and -1 lie just outside 0 to 255 for `quality`, and 4294967296 is one more than 32
  // unsigned bits can hold for `format`.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "missing key `format`"},
      {"format = 1\nbase_url = \"https://a.example\"\n", "missing key `model`"},
      {manifest_text({{.more = "nmae = \"x\""}}), "unknown key `nmae`"},
      {manifest_text({ModelText{}}, kHead + "extra = 1\n"), "unknown key `extra` in the manifest"},
      {manifest_text({{.files = {{.more = "sha = \"x\""}}}}), "unknown key `sha`"},
      {manifest_text({{.kind = "robot"}}),
       "unknown variant `robot` for key `kind` in a model at line 7, column 8, expected one of "
       "`speech`, `subject`, `people`, `language`, `translate`, `runtime`"},
      {manifest_text({{.more = "quality = 256"}}), "key `quality` in a model"},
      {manifest_text({{.more = "quality = -1"}}), "out of range"},
      {manifest_text({{.files = {{.size = "\"10\""}}}}), "key `size` in a model file"},
      {manifest_text({{.files = {{.size = "10.5"}}}}), "must be an integer"},
      {"format = 1\nbase_url = 5\nmodel = []\n", "key `base_url` in the manifest"},
      {"format = 1\nbase_url = \"https://a.b\"\nmodel = [1]\n", "must be an array of tables"},
      {"format = 1\nbase_url = \"https://a.b\"\n[model]\nid = \"a\"\n", "an array of tables"},
      {"format = 4294967296\nbase_url = \"https://a.b\"\nmodel = []\n", "out of range"},
      {"format = 1\nformat = 1\n", "line 2"},  // toml++'s own message, with its position
      {"format = \"\xff\"\n", "line 1"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    auto manifest = parse_model_manifest(text);
    ASSERT_FALSE(manifest.has_value());
    EXPECT_EQ(manifest.error().kind, ModelError::Kind::Manifest);
    // A fragment is enough, so the wording around it may change. The complete message is printed
    // when the fragment is not found.
    EXPECT_NE(manifest.error().text.find(expected), std::string::npos) << manifest.error().text;
  }
}

TEST(ModelManifest, ReadsEveryField) {
  // The first model sets the optional keys and the second leaves them out, so one parse covers
  // both the values read and the defaults. The first one needs "rt", which is therefore listed as
  // a runtime.
  auto manifest = parse_model_manifest(manifest_text(
      {{.id = "subject",
        .kind = "subject",
        .more = "quality = 7\nneeds = \"rt\"",
        .files = {{.name = "mask.onnx",
                   .size = "4294967296",
                   .more = "platform = \"linux-x86_64\"\nupstream = \"https://u.example\"\n"
                           "archive = \"a.tgz\"\narchive_sha256 = \"" +
                           std::string(64, 'b') + "\"\nmember = \"dir/mask.onnx\""}}},
       {.id = "rt", .name = "runtime", .version = "2.0", .kind = "runtime"}}));
  ASSERT_TRUE(manifest.has_value()) << manifest.error().diagnostic();
  EXPECT_EQ(manifest->format, 1u);
  EXPECT_EQ(manifest->base_url, "https://models.example.org");
  ASSERT_EQ(manifest->model.size(), 2u);
  const Model& subject = manifest->model[0];
  EXPECT_EQ(subject.kind, ModelKind::Subject);
  EXPECT_EQ(subject.quality, 7);
  EXPECT_EQ(subject.needs, "rt");
  EXPECT_EQ(subject.licence, "MIT");
  EXPECT_EQ(subject.weights_licence, "CC-BY-4.0");
  // Filled by position, so this depends on the order of the members of ModelFile: exchanging two
  // string members there would still compile but compare the wrong values. The size is 2^32, which
  // a 32-bit field could not hold.
  const ModelFile expected_file{
      "mask.onnx",         "linux-x86_64", 4294967296u,          kDigest,
      "https://u.example", "a.tgz",        std::string(64, 'b'), "dir/mask.onnx"};
  ASSERT_EQ(subject.file.size(), 1u);
  EXPECT_EQ(subject.file[0], expected_file);
  // Absent optional keys.
  const Model& runtime = manifest->model[1];
  EXPECT_EQ(runtime.name, "runtime");
  EXPECT_EQ(runtime.version, "2.0");
  EXPECT_EQ(runtime.kind, ModelKind::Runtime);
  // An absent `quality` reads as plain 0, unlike the absent `needs`, `platform` and
  // `archive_sha256`, which stay empty optionals.
  EXPECT_EQ(runtime.quality, 0);
  EXPECT_EQ(runtime.needs, std::nullopt);
  EXPECT_EQ(runtime.file[0].platform, std::nullopt);
  EXPECT_EQ(runtime.file[0].archive_sha256, std::nullopt);
}

TEST(ModelManifest, KindWords) {
  const std::vector<std::pair<std::string, ModelKind>> words = {
      {"speech", ModelKind::Speech},       {"subject", ModelKind::Subject},
      {"people", ModelKind::People},       {"language", ModelKind::Language},
      {"translate", ModelKind::Translate}, {"runtime", ModelKind::Runtime}};
  // Checks both directions, word to kind through the parser and kind to word through
  // model_kind_word, so the two mappings cannot drift apart for these six.
  for (const auto& [word, kind] : words) {
    auto manifest = parse_model_manifest(manifest_text({{.kind = word}}));
    ASSERT_TRUE(manifest.has_value()) << word;
    EXPECT_EQ(manifest->model[0].kind, kind);
    EXPECT_EQ(model_kind_word(kind), word);
  }
  // Words are compared byte for byte.
  EXPECT_FALSE(parse_model_manifest(manifest_text({{.kind = "People"}})).has_value());
}

TEST(ModelManifest, BuiltInManifestPassesAndIsTheSourceFile) {
  std::ifstream in(std::string(ZV_SOURCE_DIR) + "/doc/models/manifest.toml", std::ios::binary);
  // If the file cannot be opened this is an empty string, and the parse below then fails with the
  // missing `format` key. The braces keep the line from being read as a function declaration.
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto from_source = parse_model_manifest(source);
  ASSERT_TRUE(from_source.has_value()) << from_source.error().diagnostic();

  const ModelManifest& builtin = model_manifest();
  EXPECT_EQ(&builtin, &model_manifest());  // read once, shared
  // Compares parsed values, not bytes, so a difference in comments or spacing alone would not show
  // up here.
  EXPECT_EQ(builtin, *from_source);

  // The runtime that the mask models load on this platform: the library of onnxruntime-node
  // 1.30.0 for Linux x86-64.
  const Model* runtime = nullptr;
  // Keeps the last runtime found. The pointer refers into the shared manifest, so it remains
  // usable after the loop.
  for (const Model& m : builtin.model) {
    if (m.kind == ModelKind::Runtime) runtime = &m;
  }
  ASSERT_NE(runtime, nullptr);
  ASSERT_EQ(runtime->file.size(), 1u);
  const ModelFile& file = runtime->file[0];
  EXPECT_EQ(file.name, "libonnxruntime.so.1");
  EXPECT_EQ(file.platform, "linux-x86_64");
  // Size and digest describe one particular library file. When the entry in manifest.toml moves to
  // another library, these two values and the file name have to be updated with it.
  EXPECT_EQ(file.size, 45828512u);
  EXPECT_EQ(file.sha256, "ffb75a925ba05e47b235bb66e3e3911714a80b328a9c9425539feb204aa32a23");
}

TEST(ModelError, DisplayAndDiagnosticForms) {
  struct Case {
    ModelError error;
    const char* display;
    const char* diagnostic;
  };
  const std::vector<Case> cases = {
      {ModelError::manifest("too large"), "the model list is damaged: too large",
       "Manifest(\"too large\")"},
      {ModelError::not_installed("people"), "the model people is not downloaded",
       "NotInstalled(\"people\")"},
      {ModelError::not_for_this_computer("people"),
       "the model people is not made for this computer", "NotForThisComputer(\"people\")"},
      {ModelError::download("the server answered 404"), "download: the server answered 404",
       "Download(\"the server answered 404\")"},
      {ModelError::damaged("mask.onnx"), "the model file mask.onnx does not match its checksum",
       "Damaged(\"mask.onnx\")"},
      {ModelError::io("Permission denied"), "file: Permission denied", "Io(\"Permission denied\")"},
      {ModelError::cancelled(), "cancelled", "Cancelled"},
      {ModelError::model("no output"), "the model could not run: no output",
       "Model(\"no output\")"},
      {ModelError::input("1 x 0 pixels"), "the input is not usable: 1 x 0 pixels",
       "Input(\"1 x 0 pixels\")"},
      {ModelError::unavailable("x"), "not available here: x", "Unavailable(\"x\")"},
      {ModelError::model("say \"hi\"\\\n\t\x01"), "the model could not run: say \"hi\"\\\n\t\x01",
       "Model(\"say \\\"hi\\\"\\\\\\n\\t\\u{1}\")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.message(), c.display);
    EXPECT_EQ(c.error.diagnostic(), c.diagnostic);
  }
  const ModelError original = ModelError::damaged("a.onnx");
  ModelError copy = original;
  copy.text += "x";
  EXPECT_EQ(original.text, "a.onnx");  // the copy owns its text
}

}  // namespace
}  // namespace doc::models
