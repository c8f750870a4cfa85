// The settings window's own pages used by clicks: General with the default host and with a host
// that keeps recent documents and offers guides, Appearance, On-device models and About
// (without update checks; the update row is in the update tests).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/log_sink.h"
#include "gui/widgets/theme.h"
#include "shell/core/app.h"
#include "shell/core/ml/folder.h"
#include "shell/core/ml/models.h"
#include "shell/core/preferences.h"
#include "shell/core/tests/ml_fixture.h"
#include "shell/ui/ml/downloads.h"
#include "shell/ui/preferences.h"
#include "shell/ui/settings/body.h"
#include "shell/ui/tests/settings_fixture.h"
#include "ui/texts/texts.h"

namespace shell::settings {
namespace {

namespace fs = std::filesystem;
using testing::SettingsWindow;

// Uses the settings window by clicks and keys and checks the outcome in what the rows show, in the
// preferences the app holds and in preferences.json. Which rows appear depends on the host and on
// the registered models, so the tests set both up before they open a page. The fixture lends its
// own model manifest to the process-wide model source and puts that, the LANGUAGE variable and the
// text language back afterwards. Changes made behind the window's back need a redraw before the
// rows are read again.
class Guides final : public StartContent {
 public:
  void open_paths(std::vector<fs::path>, gui::Window&, gui::App&) override {}
  learn::GuideList guides() const override {
    // An empty list, not a null pointer; offers_guides alone says that guides exist, so the rows
    // for them appear without a single guide.
    return std::make_shared<const std::vector<learn::Guide>>();
  }
  bool can_open_path(const fs::path&) const override { return false; }
  bool offers_guides() const override { return true; }
};

// Keeps a recent list and offers guides, as the photo application does.
class RecentHost final : public DefaultHost {
 public:
  std::vector<std::string> recent;
  // Counts the calls, because clearing an already empty list would leave no other trace.
  int clears = 0;
  // Two separate answers: this one makes the clear button appear, has_recent_documents makes it
  // usable. With an empty list the button is there but disabled.
  bool keeps_recent_documents(gui::App&) const override { return true; }
  bool has_recent_documents(gui::App&) const override { return !recent.empty(); }
  void clear_recent_documents(gui::App&) override {
    ++clears;
    recent.clear();
  }
  std::shared_ptr<StartContent> start_content() const override {
    return std::make_shared<Guides>();
  }
};

// Shares one manifest between the test and the settings pages: the source holds its address, so
// models a test adds or edits later are seen without setting the source again.
class SettingsBodyTest : public testing::SettingsApp {
 protected:
  SettingsBodyTest() {
    ml::set_model_source({&models_.manifest, true});
    // Copied into a string, since the pointer from getenv need not survive a later setenv. An
    // unset variable stays nullopt, which differs from one set to empty text.
    if (const char* lang = std::getenv("LANGUAGE")) language_ = lang;
  }
  ~SettingsBodyTest() override {
    // The source points into models_, so it is cleared here, while that member still exists:
    // members are destroyed only after this body has run.
    ml::set_model_source({});
    if (language_) {
      ::setenv("LANGUAGE", language_->c_str(), 1);
    } else {
      ::unsetenv("LANGUAGE");
    }
    // The text language belongs to the process, so a test that switched to Hungarian would
    // otherwise change the texts the next one reads.
    ui::texts::set_current_language(0);
  }

  SettingsWindow open(SettingsPage page) {
    open_settings_page(page, app());
    return shown();
  }
  std::string file() {
    // Preferences are written in the background; without the wait this could read the file as it
    // was before the last change.
    preferences_writer().wait_idle();
    return shell::testing::read_file(data() / "preferences.json");
  }
  // Opens the menu of `id` and returns the text of its entries, with the checked ones marked.
  std::vector<std::string> menu(SettingsWindow& w, const std::string& id) {
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. The menu is left open: the caller either chooses an entry or closes it with escape.
    EXPECT_TRUE(click(w, id)) << id;
    std::vector<std::string> entries;
    const std::string popup = "dropdown-menu:" + id + "/popup-menu/";
    // The number of entries is not known, so the count runs up to the first index that is missing.
    // For "recent-limit" the first id tried is
    // "dropdown-menu:recent-limit/popup-menu/menu-item[0]".
    for (int i = 0;; ++i) {
      const auto item = w.find(popup + "menu-item[" + std::to_string(i) + "]");
      if (!item) break;
      // Only an explicit true gets the mark; an entry without a checked state looks the same as an
      // unchecked one. A checked "10" is returned as "* 10".
      entries.push_back((item->a11y.checked == std::optional<bool>(true) ? "* " : "") + item->text);
    }
    return entries;
  }
  // Needs the menu of `id` to be open already, normally by menu(). The index counts from 0, in the
  // order menu() returned.
  bool choose(SettingsWindow& w, const std::string& id, int index) {
    return click(w, "dropdown-menu:" + id + "/popup-menu/menu-item[" + std::to_string(index) + "]");
  }

  shell::testing::TestModels models_;
  // The value of LANGUAGE before the test, or nullopt if it was unset.
  std::optional<std::string> language_;
};

constexpr SettingsPage kGeneral{.kind = SettingsPage::Kind::General};
constexpr SettingsPage kAppearance{.kind = SettingsPage::Kind::Appearance};
constexpr SettingsPage kModels{.kind = SettingsPage::Kind::Models};
constexpr SettingsPage kAbout{.kind = SettingsPage::Kind::About};

TEST_F(SettingsBodyTest, TheDefaultHostGivesOnlyTheLanguageAndTheColourScheme) {
  SettingsWindow w = open(kGeneral);
  EXPECT_TRUE(w.find("language"));
  for (const char* id : {"on-launch", "recent-limit", "clear-recent-list", "setting-mode",
                         "show-guides", "replay-tour", "settings-Models"})
    EXPECT_FALSE(w.find(id)) << id;
  // Searches by label as well, since looking for ids alone would not notice the row under another
  // id.
  EXPECT_EQ(w.find("settings-rows")->text.find("Start in"), std::string::npos);
  ASSERT_TRUE(click(w, "settings-Appearance"));
  EXPECT_TRUE(w.find("appearance-System"));
  EXPECT_FALSE(w.find("reduce-motion"));
  // The whole text of the rows is compared, the title and three options run together, so an
  // additional row with text would fail here.
  EXPECT_EQ(w.find("settings-rows")->text, "Colour schemeSystemLightDark");
}

TEST_F(SettingsBodyTest, ClearIsOfferedOnlyWithRecentDocuments) {
  // The test keeps its own pointer to the host, to change the list and read the counter while the
  // window is open.
  auto recent = std::make_shared<RecentHost>();
  set_host(app(), recent);
  SettingsWindow w = open(kGeneral);
  ASSERT_TRUE(w.find("clear-recent-list") && w.find("on-launch") && w.find("recent-limit"));
  recent->recent = {};
  ASSERT_TRUE(click(w, "clear-recent-list"));
  EXPECT_EQ(recent->clears, 0);
  recent->recent = {"/photos/one.jpg"};
  // The host's list is a plain vector and changing it tells the window nothing, so the refresh and
  // redraw are what let the button ask again.
  w.window().refresh();
  redraw(w);
  // Disabled, the click did nothing; now enabled it empties the host's list.
  ASSERT_TRUE(click(w, "clear-recent-list"));
  EXPECT_EQ(recent->clears, 1);
  EXPECT_TRUE(recent->recent.empty());

  // The second block: the mode segment stores advanced, the tour button only welcomed.
  ASSERT_TRUE(w.find("setting-mode") && w.find("show-guides") && w.find("replay-tour"));
  update_preferences(app(), [](ShellPreferences& p) {
    p.welcomed = true;
    p.recent_limit = 15;
    p.show_guides = false;
  });
  kit.settle();
  // Taken after the update, so it holds the limit of 15 and the hidden guides. If the tour button
  // reset more than welcomed, the comparisons below would fail.
  ShellPreferences expected = preferences(app())->shell_part();
  // Shows that true had reached the disk, so the false found later comes from the click.
  ASSERT_NE(file().find("\"welcomed\": true"), std::string::npos) << file();
  ASSERT_TRUE(click(w, "replay-tour"));
  expected.welcomed = false;
  EXPECT_EQ(preferences(app())->shell_part(), expected);
  // Compares the complete file, not one key, so that a change to any other stored preference
  // shows.
  EXPECT_EQ(file(), shell_preferences_json(expected));

  EXPECT_EQ(w.find("setting-mode/1")->a11y.selected, std::optional<bool>(false));
  ASSERT_TRUE(click(w, "setting-mode/1"));
  EXPECT_EQ(w.find("setting-mode/1")->a11y.selected, std::optional<bool>(true));
  EXPECT_TRUE(preferences(app())->shell_part().advanced);
  // The preference is a bool in memory but is stored as a named mode.
  EXPECT_NE(file().find("\"mode\": \"advanced\""), std::string::npos) << file();
}

TEST_F(SettingsBodyTest, TheMenusShowTheStoredChoiceAndStoreTheChosenOne) {
  set_host(app(), std::make_shared<RecentHost>());
  SettingsWindow w = open(kGeneral);
  EXPECT_EQ(w.find("recent-limit")->text, "10");
  EXPECT_EQ(menu(w, "recent-limit"),
            (std::vector<std::string>{"Don’t keep", "5", "* 10", "15", "20"}));
  ASSERT_TRUE(choose(w, "recent-limit", 0));
  // Entry 0 stores the number 0: keeping nothing is a limit of zero, not a separate flag.
  EXPECT_EQ(preferences(app())->shell_part().recent_limit, 0u);
  EXPECT_NE(file().find("\"recent_limit\": 0"), std::string::npos) << file();
  EXPECT_EQ(w.find("recent-limit")->text, "Don’t keep");
  EXPECT_EQ(menu(w, "recent-limit"),
            (std::vector<std::string>{"* Don’t keep", "5", "10", "15", "20"}));
  // menu() left the list open; it has to be closed before the button is used again.
  ASSERT_TRUE(w.keystrokes("escape"));
  redraw(w);

  // A stored value no choice has: an empty label, nothing checked.
  update_preferences(app(), [](ShellPreferences& p) { p.recent_limit = 7; });
  redraw(w);
  EXPECT_EQ(w.find("recent-limit")->text, "");
  EXPECT_EQ(menu(w, "recent-limit"),
            (std::vector<std::string>{"Don’t keep", "5", "10", "15", "20"}));
  ASSERT_TRUE(w.keystrokes("escape"));
  redraw(w);

  EXPECT_EQ(menu(w, "on-launch"),
            (std::vector<std::string>{"* Show the start screen", "Open the last document"}));
  ASSERT_TRUE(choose(w, "on-launch", 1));
  EXPECT_EQ(preferences(app())->shell_part().on_launch, kOnLaunchLastDocument);
}

// A German system with a Hungarian interface: the first choice is the Hungarian text with the
// German language's own name.
TEST_F(SettingsBodyTest, SameAsSystemNamesTheSystemsLanguage) {
  ::setenv("LANGUAGE", "de_DE", 1);
  SettingsWindow w = open(kGeneral);
  update_preferences(app(), [](ShellPreferences& p) { p.language = 4; });
  redraw(w);
  EXPECT_EQ(w.find("language")->text, "Magyar");
  const std::vector<std::string> entries = menu(w, "language");
  // A fatal check, as the entries are indexed below. The eight are the system's entry and the
  // languages 0 to 6.
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0], "Mint a rendszer (Deutsch)");
  // The system's entry comes first, so language n stands at n + 1: the stored 4 is entry 5.
  EXPECT_EQ(entries[5], "* Magyar");
  ASSERT_TRUE(choose(w, "language", 0));
  EXPECT_EQ(preferences(app())->shell_part().language, kLanguageUnset);
  // The title turning German shows that the choice also switched the interface, following
  // LANGUAGE, and was not merely stored.
  EXPECT_EQ(w.find("settings-page-title")->text, "Allgemein");
}

// The language button's label is worked out without the list: it reads what the list's choice
// of the stored value reads, for the system's entry, each language and a value no choice has.
TEST_F(SettingsBodyTest, TheLanguageLabelIsTheListsChoice) {
  ::setenv("LANGUAGE", "de_DE", 1);
  // Both functions use the current text language for the system's entry, so it is set to Hungarian
  // before they are compared.
  ui::texts::set_current_language(4);
  // Covers the edges: the system's entry, the first language, one in the middle, the last one, 6,
  // and 7, the first value past the list.
  for (const std::uint64_t value : {std::uint64_t{kLanguageUnset}, std::uint64_t{0},
                                    std::uint64_t{4}, std::uint64_t{6}, std::uint64_t{7}}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(language_label(value), choice_label(language_choices(), value));
  }
  // Fixed texts as well, because the loop would also pass if both functions gave the same wrong
  // answer.
  EXPECT_EQ(language_label(kLanguageUnset), "Mint a rendszer (Deutsch)");
  EXPECT_EQ(language_label(7), "");
}

TEST_F(SettingsBodyTest, TheColourSchemeIsStoredAndAppliedOnce) {
  set_host(app(), std::make_shared<RecentHost>());
  // Set against the preference on purpose: a switch that followed the desktop would now show
  // reduced motion as on.
  kit.cx.platform().set_animations_enabled(false);
  SettingsWindow w = open(kAppearance);
  // The switch shows the preference, not the desktop's setting.
  EXPECT_EQ(w.find("reduce-motion")->a11y.checked, std::optional<bool>(false));
  // The accent is read from the theme on every call, since switching to dark replaces the theme
  // and may change the colour. An option that is missing or has no background counts as not
  // highlighted.
  const auto highlighted = [&](const char* id) {
    const gui::Hsla accent = gui::widgets::Theme::global(app()).color("accent");
    const auto option = w.find(id);
    return option && option->background && option->background->color == accent;
  };
  EXPECT_TRUE(highlighted("appearance-System"));
  EXPECT_FALSE(highlighted("appearance-Dark"));

  ASSERT_TRUE(click(w, "appearance-Dark"));
  EXPECT_EQ(preferences(app())->shell_part().appearance, kAppearanceDark);
  EXPECT_TRUE(gui::widgets::Theme::global(app()).is_dark());
  EXPECT_NE(file().find("\"appearance\": \"dark\""), std::string::npos) << file();
  EXPECT_TRUE(highlighted("appearance-Dark"));
  EXPECT_FALSE(highlighted("appearance-System"));
  // The selected option again: the same object stays, nothing is written.
  const auto same = preferences(app());
  ASSERT_TRUE(click(w, "appearance-Dark"));
  // Compares addresses. `same` keeps the old object alive, so a new one could not have been given
  // its address, and equality means that no new preferences were made.
  EXPECT_EQ(preferences(app()).get(), same.get());

  ASSERT_TRUE(click(w, "reduce-motion"));
  EXPECT_TRUE(preferences(app())->shell_part().reduce_motion);
  EXPECT_EQ(w.find("reduce-motion")->a11y.checked, std::optional<bool>(true));
}

class ModelsPageTest : public SettingsBodyTest {
 protected:
  // Dereferenced without a check, so there must be a shared models folder when a test calls this.
  fs::path folder() const { return *ml::shared_models_folder(); }
};

TEST_F(ModelsPageTest, EachModelShowsItsStateAndTheButtonForIt) {
  // Not offered on this computer: a file for another platform only.
  doc::models::Model other = doc::testing::model_with(
      "subject-other", {doc::testing::file_for("other.onnx", std::string(10, 'o'))});
  other.kind = doc::models::ModelKind::Subject;
  other.file.front().platform = "other-os";
  models_.manifest.model.push_back(other);
  // The runtime is left out on purpose: it gets its row because the people model needs it.
  for (const char* id : {"people", "subject", "subject-other"}) ml::register_app_model(app(), id);
  // The size decides: a file of the wrong length counts as not downloaded, so this row offers the
  // download and not the deletion.
  models_.install(folder(), "people", 1);  // one byte short
  models_.install(folder(), "subject");

  SettingsWindow w = open(kGeneral);
  ASSERT_TRUE(click(w, "settings-Models"));
  EXPECT_EQ(w.find("settings-page-title")->text, "On-device models");
  // A copy of the text at this moment. `at` searches this copy, so the checks after a state change
  // have to read the rows again.
  const std::string rows = w.find("settings-rows")->text;
  const auto at = [&](std::string_view text) { return rows.find(text); };
  // People, then the runtime it needs, then the subject finder, once each.
  EXPECT_LT(at("people"), at("runtime"));
  EXPECT_TRUE(w.find("model-download-people"));
  EXPECT_NE(at("Not downloaded, 1 MB"), std::string::npos) << rows;
  EXPECT_TRUE(w.find("model-delete-subject"));
  EXPECT_NE(at("Downloaded, 1 MB"), std::string::npos) << rows;
  EXPECT_NE(at("Not available on this computer"), std::string::npos) << rows;
  EXPECT_FALSE(w.find("model-download-subject-other"));
  EXPECT_FALSE(w.find("model-delete-subject-other"));

  // The state is put in directly instead of starting a download; 0.5 is to be shown as 50%.
  // Nothing announces the change, hence the refresh.
  ml::ml_global(app()).states["people"] = ml::ModelDownloadState::downloading(0.5f);
  w.window().refresh();
  redraw(w);
  EXPECT_NE(w.find("settings-rows")->text.find("Downloading 50%"), std::string::npos);
  EXPECT_TRUE(w.find("model-cancel-people"));
  EXPECT_FALSE(w.find("model-download-people"));
  // A failed download has an outcome: the row shows the disk again.
  ml::ml_global(app()).states["people"] = ml::ModelDownloadState::failed("gone");
  w.window().refresh();
  redraw(w);
  // The short file is still on the disk, so the row is back at offering the download.
  EXPECT_TRUE(w.find("model-download-people"));

  ASSERT_TRUE(click(w, "model-delete-subject"));
  EXPECT_FALSE(fs::exists(models_.file_path(folder(), "subject")));
  // The row follows the deletion without a refresh from the test.
  EXPECT_TRUE(w.find("model-download-subject"));
}

TEST_F(SettingsBodyTest, AboutNamesTheAppAndOpensSupportAndTheLogs) {
  SettingsWindow w = open(kAbout);
  EXPECT_EQ(w.find("about-name")->text, "Zorv Vantorra");
  EXPECT_EQ(w.find("about-version")->text, "Version 1.2.1");
  EXPECT_FALSE(w.find("check-updates"));  // no update configuration
  EXPECT_FALSE(w.find("acknowledgements"));
  ASSERT_TRUE(click(w, "write-support"));
  // The test platform records addresses and paths instead of opening them, so the whole list can
  // be compared.
  EXPECT_EQ(kit.cx.platform().opened_urls(),
            std::vector<std::string>{"mailto:support@zorv.example"});
  const fs::path logs = *shell::logs_dir();
  // The folder must be missing at first; otherwise the check after the click would not show that
  // the click creates it.
  ASSERT_FALSE(fs::exists(logs));
  ASSERT_TRUE(click(w, "open-logs"));
  EXPECT_TRUE(fs::is_directory(logs));
  EXPECT_EQ(kit.cx.platform().opened_paths(), std::vector<fs::path>{logs});
}

// One acknowledgement per project: its licences joined, each once, in list order.
TEST_F(SettingsBodyTest, AcknowledgementsMergeTheModelsOfOneProject) {
  struct Source {
    const char* id;
    const char* project;
    const char* licence;
  };
  // People and subject share a project under different licences, which makes them one entry with
  // two licences. The runtime and the speech model each have a project of their own.
  for (const Source& s : {Source{"people", "https://github.com/acme/finders", "MIT"},
                          Source{"runtime", "https://onnx.example", "MIT"},
                          Source{"subject", "https://github.com/acme/finders", "Apache-2.0"},
                          Source{"speech-base", "https://huggingface.co/acme/speech", "MIT"}}) {
    for (doc::models::Model& m : models_.manifest.model) {
      if (m.id != s.id) continue;
      m.project = s.project;
      m.licence = s.licence;
    }
  }
  // The runtime is not registered here either, yet it is acknowledged because people depends on
  // it.
  for (const char* id : {"people", "subject", "speech-base"}) ml::register_app_model(app(), id);
  // A second model of the speech project under the same licence.
  doc::models::Model small = models_.model("speech-base");
  // `small` is a copy, so the new name leaves the original alone while the project and licence set
  // above are carried over.
  small.id = "speech-small";
  small.name = "speech-small";
  models_.manifest.model.push_back(small);
  // The id is registered once the manifest has a model for it.
  ml::register_app_model(app(), "speech-small");

  SettingsWindow w = open(kAbout);
  ASSERT_TRUE(w.find("acknowledgements"));
  const std::string text = w.find("acknowledgements")->text;
  // MIT comes first because people precedes subject. For the two speech models MIT is listed once,
  // not twice.
  EXPECT_NE(text.find("acme/finders, MIT, Apache-2.0 licence"), std::string::npos) << text;
  EXPECT_NE(text.find("https://onnx.example, MIT licence"), std::string::npos) << text;
  EXPECT_NE(text.find("acme/speech, MIT licence"), std::string::npos) << text;
  // An entry takes its id from the first model of its project, so the later subject and
  // speech-small have none of their own.
  EXPECT_TRUE(w.find("ack-people") && w.find("ack-runtime") && w.find("ack-speech-base"));
  EXPECT_FALSE(w.find("ack-subject"));
  EXPECT_FALSE(w.find("ack-speech-small"));
  // The click opens the full address, although the row shows the shortened text.
  ASSERT_TRUE(click(w, "ack-people"));
  EXPECT_EQ(kit.cx.platform().opened_urls(),
            std::vector<std::string>{"https://github.com/acme/finders"});
}

TEST(ProjectText, DropsTheLeadingHostAddresses) {
  struct Case {
    const char* source;
    const char* text;
  };
  // The third and fourth cases need the removal to go on after the first match: one has two
  // different hosts in front, the other the same host twice, and only "x" and "y" remain. An
  // address on another host stays whole, and empty text stays empty.
  for (const Case& c : {Case{"https://github.com/acme/finders", "acme/finders"},
                        Case{"https://huggingface.co/acme/speech", "acme/speech"},
                        Case{"https://github.com/https://huggingface.co/x", "x"},
                        Case{"https://github.com/https://github.com/y", "y"},
                        Case{"https://onnx.example", "https://onnx.example"}, Case{"", ""}})
    EXPECT_EQ(project_text(c.source), c.text) << c.source;
}

}  // namespace
}  // namespace shell::settings
