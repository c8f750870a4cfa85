// The file side of the local models and their names: the models folder and its clean-up on a
// tree aged with utimensat, readiness, damaged models, and the naming tables.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "base/log_sink.h"
#include "base/tests/temp_folder.h"
#include "shell/core/ml/folder.h"
#include "shell/core/ml/models.h"
#include "shell/core/ml/names.h"
#include "shell/core/tests/ml_fixture.h"

namespace shell::ml {
namespace {

namespace fs = std::filesystem;
using shell::testing::ModelHome;

constexpr Language kEn = 0, kDe = 1, kFr = 2, kHu = 4, kSk = 5;

TEST(ModelNames, DownloadSizes) {
  struct Case {
    std::uint64_t bytes;
    Language language;
    const char* shown;
  };
  const Case cases[] = {
      {0, kEn, "1 MB"},
      {1'499'999, kEn, "1 MB"},
      {1'500'000, kEn, "2 MB"},
      {999'999'999, kEn, "1000 MB"},
      {999'999'999, kFr, "1000 Mo"},
      {1'000'000'000, kEn, "1.0 GB"},
      {1'000'000'000, kDe, "1,0 GB"},
      {1'000'000'000, kFr, "1,0 Go"},
      {2'340'000'000, kEn, "2.3 GB"},
      {2'340'000'000, kHu, "2,3 GB"},
      {45'828'512, kEn, "46 MB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_download_size(c.bytes, c.language), c.shown)
        << c.bytes << " in " << +c.language;
  }
}

TEST(ModelNames, TranslationLabelsAndLanguages) {
  const std::string_view templ = "Translation {from} → {to}";
  EXPECT_EQ(translate_model_label("translate-hu-en", templ, kEn),
            "Translation Hungarian → English");
  // Slovak has no name of its own here.
  EXPECT_EQ(translate_model_label("translate-sk-de", templ, kEn), "Translation English → German");
  // The target keeps its further dashes (and, unknown, names English).
  EXPECT_EQ(translate_model_label("translate-de-fr-x", templ, kEn), "Translation German → English");
  EXPECT_EQ(translate_model_label("translate-hu", templ, kEn), std::nullopt);
  EXPECT_EQ(translate_model_label("translate-", templ, kEn), std::nullopt);
  EXPECT_EQ(translate_model_label("translat-hu-en", templ, kEn), std::nullopt);
  // Each distinct label is built once: the second call hands back the same text.
  EXPECT_EQ(translate_model_label("translate-ro-es", templ, kEn)->data(),
            translate_model_label("translate-ro-es", templ, kEn)->data());

  for (const char* code : {"en", "sk", "", "eng", "HU"}) {
    EXPECT_EQ(language_name(code, kEn), "English") << code;
  }
  EXPECT_EQ(language_name("de", kHu), "német");
  EXPECT_EQ(language_name("fr", kFr), "français");

  EXPECT_EQ(model_display_name("translate-hu-en", kDe),
            (ModelDisplayName{"Übersetzung Ungarisch → Englisch",
                              "Übersetzt Dokumente auf diesem Computer."}));
  EXPECT_EQ(download_question("translate-hu-en", kHu),
            "Letölti a fordítómodellt (magyar → angol)?");
}

TEST(ModelNames, NamesQuestionsAndTheRuntimeForAnyOtherId) {
  EXPECT_EQ(model_display_name("people", kEn).name, "People finder");
  EXPECT_EQ(model_display_name("subject", kSk).name, "Rozpoznávanie motívu");
  EXPECT_EQ(model_display_name("speech-best", kFr).description,
            "Le plus précis dans toutes les langues. Plus lent.");
  const ModelDisplayName runtime{"Picture model runtime",
                                 "Runs the picture models. Downloaded with the first one."};
  for (const char* id : {"onnxruntime", "translate-hu", "", "People"}) {
    EXPECT_EQ(model_display_name(id, kEn), runtime) << id;
  }
  EXPECT_EQ(download_question("people", kEn), "Download the people finder?");
  EXPECT_EQ(download_question("speech-small", kDe), "Das bessere Sprachmodell laden?");
  EXPECT_EQ(download_question("onnxruntime", kFr), "Télécharger le moteur des modèles d’image ?");
  // Out-of-range languages count modulo 7, as the interface's index does.
  EXPECT_EQ(model_display_name("people", 8).name, "Personenerkennung");
  EXPECT_EQ(model_texts(kEn).damaged_file_toast,
            "The file arrived damaged and was thrown away. Try again.");
}

TEST(ModelNames, EveryLanguageKeepsThePlaceholdersAndFillsTheTemplates) {
  for (Language language = 0; language < 7; ++language) {
    const ModelTexts& texts = model_texts(language);
    EXPECT_NE(texts.ready_toast.find("{name}"), std::string_view::npos) << +language;
    EXPECT_NE(texts.failed_toast.find("{reason}"), std::string_view::npos) << +language;
    EXPECT_NE(texts.question_detail.find("{size}"), std::string_view::npos) << +language;
    for (std::string_view text : {texts.damaged_file_toast, texts.damaged_model_notice}) {
      EXPECT_FALSE(text.empty() || text.find('{') != std::string_view::npos) << +language;
    }
    for (const char* id : {"people", "subject", "assistant", "speech-base", "speech-small",
                           "speech-best", "translate-de-fr", "onnxruntime"}) {
      const ModelDisplayName shown = model_display_name(id, language);
      const std::string_view question = download_question(id, language);
      for (std::string_view text : {shown.name, shown.description, question}) {
        EXPECT_FALSE(text.empty() || text.find('{') != std::string_view::npos)
            << id << " in " << +language << ": " << text;
      }
    }
  }
}

TEST(ModelsFolder, NamesOfTheFolderAndOfTheCatalogue) {
  EXPECT_EQ(models_folder_name("a.b.c"), "a.b.models");
  EXPECT_EQ(models_folder_name("abc"), "abc.models");
  EXPECT_EQ(catalogue_file_name("a.b.c"), "a.b.c.txt");
  EXPECT_EQ(catalogue_file_name("my app"), "my_app.txt");
  // One "_" per character, not per byte; cut after 96 characters.
  EXPECT_EQ(catalogue_file_name("é/ü"), "___.txt");
  EXPECT_EQ(catalogue_file_name(std::string(100, 'x')), std::string(96, 'x') + ".txt");
}

class ModelFiles : public ModelHome {};

TEST_F(ModelFiles, TheSharedFolderDropsTheIdentifiersLastPart) {
  // The test application is org.zorv.vantorra.test.
  EXPECT_EQ(shared_models_folder(), home() / "org.zorv.vantorra.models");
}

TEST_F(ModelFiles, ReadyOnlyWithEveryFileOfTheModelAndOfTheModelItNeeds) {
  EXPECT_FALSE(is_model_ready("subject"));
  models_.install(folder(), "subject", 1);
  EXPECT_FALSE(is_model_ready("subject")) << "one byte short";
  models_.install(folder(), "subject");
  EXPECT_TRUE(is_model_ready("subject"));

  models_.install(folder(), "people");
  EXPECT_FALSE(is_model_ready("people")) << "the runtime is missing";
  models_.install(folder(), "runtime");
  EXPECT_TRUE(is_model_ready("people"));
  EXPECT_FALSE(is_model_ready("unknown"));

  // A model without a file for this computer is never ready.
  models_.manifest.model[2].file.front().platform = "windows-x86_64";
  EXPECT_FALSE(is_model_ready("subject"));
}

TEST_F(ModelFiles, ADamagedFileRemovesItsOwnerAndIsNoticedOnce) {
  std::vector<std::string> logged;
  std::mutex logged_mutex;
  base::set_log_sink([&](std::string_view target, std::string_view message) {
    std::lock_guard lock(logged_mutex);
    logged.push_back(std::string(target) + " " + std::string(message));
  });
  for (const char* id : {"runtime", "people", "subject"}) models_.install(folder(), id);
  const doc::models::Model& people = models_.model("people");

  // Success and other failures pass through and change nothing.
  EXPECT_EQ(report_model_failure(base::Result<int, doc::models::ModelError>(7), people, folder(),
                                 "people"),
            7);
  auto io = report_model_failure(
      base::Result<int, doc::models::ModelError>(base::fail(doc::models::ModelError::io("x"))),
      people, folder(), "people");
  EXPECT_EQ(io.error(), doc::models::ModelError::io("x"));
  EXPECT_FALSE(take_damaged_model("people"));
  EXPECT_TRUE(is_model_ready("people"));

  // The damaged file is the runtime's: both models go, the other model stays.
  auto damaged = report_model_failure(base::Result<int, doc::models::ModelError>(base::fail(
                                          doc::models::ModelError::damaged("runtime.so"))),
                                      people, folder(), "people");
  EXPECT_EQ(damaged.error(), doc::models::ModelError::damaged("runtime.so"));
  EXPECT_FALSE(fs::exists(folder() / "people-model"));
  EXPECT_FALSE(fs::exists(folder() / "runtime-model"));
  EXPECT_TRUE(is_model_ready("subject"));
  base::set_log_sink({});
  EXPECT_EQ(logged, std::vector<std::string>{
                        "shell::ml people: the model file runtime.so does not match its checksum; "
                        "removed"});

  EXPECT_TRUE(take_damaged_model("people"));
  EXPECT_FALSE(take_damaged_model("people"));
}

// Sets the file's modification time to `seconds` before now; links themselves, not targets.
void age(const fs::path& path, long seconds) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  timespec times[2] = {now, now};
  times[1].tv_sec -= seconds;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A catalogue of exactly `size` bytes listing `line` first.
std::string catalogue_of(const std::string& line, std::size_t size) {
  std::string text = line + "\r\n";
  text.resize(size, '#');
  return text;
}

TEST_F(ModelFiles, TheCleanUpKeepsWhatFreshCataloguesListAndNeverFollowsALink) {
  const fs::path root = folder();
  constexpr long kDay = 86'400;
  constexpr long k120Days = 120 * kDay;
  const fs::path catalogues = root / ".catalogues";
  base::testing::TempFolder outside;
  write(outside / "precious/keep.txt", "mine");

  // Versions of the manifest's model folders (people-model, runtime-model, ...).
  for (const char* version : {"1.0", "0.9", "0.8", "0.7", "0.6", "0.5"}) {
    write(root / "people-model" / version / "people.onnx", "p");
  }
  write(root / "people-model/plain-file", "stays");
  fs::create_directory_symlink(outside / "precious", root / "people-model/linked");
  fs::create_directory_symlink(outside / "precious", root / "people-model/0.5/inside-link");
  write(root / "other-model/0.1/x", "not in the manifest");
  // A model folder that is a link: never entered.
  write(outside / "elsewhere/9.9/x", "theirs");
  fs::create_directory_symlink(outside / "elsewhere", root / "subject-model");

  // The fresh files sit a minute inside their limits: the clean-up runs a moment after they are
  // aged, and a loaded machine can take more than the one second of slack an exact age leaves.
  constexpr long kSlack = 60;
  write(catalogues / "fresh.txt", "people-model/0.9\n");
  age(catalogues / "fresh.txt", k120Days - kSlack);
  write(catalogues / "stale.txt", "people-model/0.8\n");
  age(catalogues / "stale.txt", k120Days + 1);
  write(catalogues / "full.txt", catalogue_of("people-model/0.7", 65'536));
  write(catalogues / "too-long.txt", catalogue_of("people-model/0.6", 65'537));
  write(catalogues / "not-utf8.txt", "people-model/0.5\n\xff\n");

  write(root / ".partial/a-day.part", "x");
  age(root / ".partial/a-day.part", kDay - kSlack);
  write(root / ".partial/older.part", "x");
  age(root / ".partial/older.part", kDay + 1);

  clean_models_folder(root, "org.zorv.vantorra.test", models_.manifest);

  EXPECT_EQ(shell::testing::read_file(catalogues / "org.zorv.vantorra.test.txt"),
            "runtime-model/1.0\npeople-model/1.0\nsubject-model/1.0\nspeech-base-model/1.0\n");
  EXPECT_EQ(base::testing::list_names(catalogues),
            (std::set<std::string>{"fresh.txt", "full.txt", "not-utf8.txt",
                                   "org.zorv.vantorra.test.txt", "too-long.txt"}));
  // 1.0 is this manifest's; 0.9 a fresh catalogue's; 0.7 that of a catalogue of 65,536 bytes
  // (CR LF lines). The stale, oversized and unreadable catalogues keep nothing.
  EXPECT_EQ(base::testing::list_names(root / "people-model"),
            (std::set<std::string>{"0.7", "0.9", "1.0", "linked", "plain-file"}));
  EXPECT_EQ(base::testing::list_names(root / ".partial"), std::set<std::string>{"a-day.part"});
  EXPECT_TRUE(fs::exists(root / "other-model/0.1/x"));
  EXPECT_EQ(shell::testing::read_file(outside / "precious/keep.txt"), "mine");
  EXPECT_TRUE(fs::exists(outside / "elsewhere/9.9/x"));
}

}  // namespace
}  // namespace shell::ml
