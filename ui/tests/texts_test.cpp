/*
 * Checks the translated text tables for seven languages, indexed 0 to 6 with English first.
 * Records are flattened into arrays of string views, so that expect_complete can walk them by
 * position and compare each language with English for empty fields and differing placeholders.
 * Spot checks of known words then show that the languages sit at the right index. The last tests
 * cover the current language, which is shared by the whole process and so is set back to 0, and
 * the choice of a language from system names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/components/tooltip.h"
#include "ui/tests/kit_fixture.h"
#include "ui/texts/texts.h"

namespace {

namespace texts = ui::texts;

// Every field of a record made only of texts and Plurals, in order (a Plural is three texts).
template <class Record>
auto fields_of(const Record& r) {
  // bit_cast needs a trivially copyable type of exactly the array's size. The second check refuses
  // a record whose size is no whole number of texts, such as one with a single added pointer.
  static_assert(std::is_trivially_copyable_v<Record>);
  static_assert(sizeof(Record) % sizeof(std::string_view) == 0);
  return std::bit_cast<std::array<std::string_view, sizeof(Record) / sizeof(std::string_view)>>(r);
}

// The "{key}" placeholders of a text.
std::multiset<std::string> placeholders(std::string_view text) {
  // A multiset, so a placeholder used twice must be used twice in the translation too, while the
  // order is free to change with the grammar.
  std::multiset<std::string> keys;
  for (std::size_t open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', open + 1)) {
    // Stops at either brace, so an opening brace without its own end is passed over. In "{a{b}"
    // the first search ends at the second "{", the loop moves on to it, and only "b" is kept.
    const std::size_t close = text.find_first_of("{}", open + 1);
    if (close == std::string_view::npos || text[close] != '}') continue;
    keys.emplace(text.substr(open + 1, close - open - 1));
  }
  return keys;
}

// ShellTexts begins with its reference to the UiTexts; its texts follow it, in order.
std::array<std::string_view, 79> shell_fields(const texts::ShellTexts& r) {
  std::array<std::string_view, 79> out;
  // Ties the number 79 to the record: a text added to or taken from ShellTexts stops the build
  // until the count is changed here and in the return type.
  static_assert(sizeof(texts::ShellTexts) == sizeof(void*) + sizeof out);
  // Copies from the first text onwards, which leaves out the reference in front. That reference is
  // also why fields_of cannot take this record.
  std::memcpy(static_cast<void*>(out.data()), &r.about_app, sizeof out);
  return out;
}

// The parameter fields_of hides the function template of that name, so records with other members
// can bring their own way of listing texts. The table must have seven entries, and a table sized
// by kLanguageCount only fits while that constant is 7. English is also compared with itself,
// where only the check for empty fields can fail.
template <class Record, class Fields>
void expect_complete(const char* record, const std::array<const Record*, 7>& table,
                     Fields fields_of) {
  const auto english = fields_of(*table[0]);
  for (std::size_t lang = 0; lang < table.size(); ++lang) {
    const auto fields = fields_of(*table[lang]);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Flattening loses the field names, so a failure is labelled with the position and the
      // English text to search for.
      SCOPED_TRACE(std::string(record) + " field " + std::to_string(i) + " (\"" +
                   std::string(english[i]) + "\") in " + std::string(texts::LANGUAGE_CODES[lang]));
      EXPECT_FALSE(fields[i].empty());
      EXPECT_EQ(placeholders(fields[i]), placeholders(english[i]));
    }
  }
}

// For records made of nothing but texts and Plurals. The lambda is needed because a function
// template cannot be passed as an argument without choosing its type.
template <class Record>
void expect_complete(const char* record, const std::array<const Record*, 7>& table) {
  expect_complete(record, table, [](const Record& r) { return fields_of(r); });
}

TEST(Texts, ShellAndHomeTextsAreCompleteWithTwelveMonthsEverywhere) {
  expect_complete("ShellTexts", texts::SHELL_TEXTS, shell_fields);
  expect_complete("HomeTexts", texts::HOME_TEXTS);
  for (std::size_t lang = 0; lang < texts::kLanguageCount; ++lang) {
    const std::string_view months = texts::SHELL_TEXTS[lang]->month_names;
    // Eleven commas with no two adjacent and none at either end make exactly twelve names, none of
    // them empty.
    EXPECT_EQ(std::count(months.begin(), months.end(), ','), 11) << months;
    EXPECT_EQ(months.find(",,"), std::string_view::npos) << months;
    EXPECT_FALSE(months.starts_with(',') || months.ends_with(',')) << months;
  }
  EXPECT_EQ(texts::SHELL_TEXTS[0]->settings_menu, "Settings\u2026");
  EXPECT_EQ(texts::SHELL_TEXTS[0]->recent_none, "Don\u2019t keep");
  EXPECT_EQ(texts::SHELL_TEXTS[1]->appearance_title, "Erscheinungsbild");
  EXPECT_EQ(texts::SHELL_TEXTS[1]->page_appearance, "Darstellung");
  EXPECT_EQ(texts::SHELL_TEXTS[1]->file_menu_alt, "Ablage");
  EXPECT_EQ(texts::SHELL_TEXTS[4]->date_long, "{year}. {month} {day}.");
  EXPECT_EQ(texts::HOME_TEXTS[0]->cannot_open_kind, "This app cannot open that kind of file.");
}

TEST(Texts, EveryFieldIsFilledInEveryLanguageWithEnglishsPlaceholders) {
  expect_complete("UiTexts", texts::UI_TEXTS);
  expect_complete("ComponentTexts", texts::COMPONENT_TEXTS);
  // These records live inside each language's Texts and are gathered into a table of pointers
  // here, in the shape expect_complete takes.
  std::array<const photo_app::library::Texts*, texts::kLanguageCount> library{};
  for (std::size_t lang = 0; lang < library.size(); ++lang)
    library[lang] = &texts::TEXTS[lang]->library;
  expect_complete("library::Texts", library);
  // Compares addresses: the table must lead to the very record the library hands out, not to a
  // copy with equal words.
  EXPECT_EQ(library[0], &photo_app::library::english_texts());
  // Each language's records lead to that language's records.
  for (std::size_t lang = 0; lang < texts::kLanguageCount; ++lang) {
    // Addresses again, so a language wired to another language's record fails even where the words
    // happen to agree.
    EXPECT_EQ(&texts::TEXTS[lang]->shell, texts::SHELL_TEXTS[lang]);
    EXPECT_EQ(&texts::SHELL_TEXTS[lang]->ui, texts::UI_TEXTS[lang]);
  }
  // Spot checks that the languages are where the order puts them.
  EXPECT_EQ(texts::UI_TEXTS[3]->ok, "Aceptar");
  EXPECT_EQ(texts::COMPONENT_TEXTS[4]->step_counter, "Lépés: {current}/{total}");
  EXPECT_EQ(texts::COMPONENT_TEXTS[5]->more, "Viac");
  EXPECT_EQ(texts::COMPONENT_TEXTS[6]->close_guide, "Închide ghidul");
  EXPECT_EQ(texts::TEXTS[5]->library.imported.few, "Importované {n} fotky.");
  EXPECT_EQ(texts::TEXTS[6]->library.imported.other, "{n} de fotografii importate.");
}

// The photo application's block of Texts: the texts from menu_edit to tab_editing, in order.
std::array<std::string_view, 87> photo_fields(const texts::Texts& r) {
  std::array<std::string_view, 87> out;
  static_assert(sizeof out == sizeof(std::string_view) * 87);
  // The block is contiguous: its last field sits 86 texts after its first.
  const auto* first = reinterpret_cast<const char*>(&r.menu_edit);
  // The distance between the first and last field proves the count: a text added between them
  // makes it 87 texts instead of 86. The copy below relies on this, as it reads 87 texts in one
  // go.
  EXPECT_EQ(reinterpret_cast<const char*>(&r.tab_editing) - first, 86 * sizeof(std::string_view));
  std::memcpy(static_cast<void*>(out.data()), first, sizeof out);
  return out;
}

TEST(Texts, ThePhotoMenusLooksAndAiConnectTextsAreComplete) {
  // Only the photo block is walked here. The library, develop and spots_crop records inside Texts
  // are checked by tests of their own.
  expect_complete("Texts (photo application)", texts::TEXTS, photo_fields);
  expect_complete("AiConnectTexts", texts::AI_CONNECT_TEXTS);
  EXPECT_EQ(texts::TEXTS[1]->no_stars, "Keine Sterne");
  EXPECT_EQ(texts::TEXTS[1]->n_stars, "{n} Sterne");
  EXPECT_EQ(texts::AI_CONNECT_TEXTS[0]->menu_turn_on, "Turn On for This Session");
  EXPECT_EQ(texts::AI_CONNECT_TEXTS[0]->menu_settings, "AI Connect Settings\u2026");
}

TEST(Texts, TheAiConnectRecordsKeepTheirNamesAndTypography) {
  // A changed number of texts stops the build here, so the count has to be updated on purpose.
  static_assert(sizeof(texts::AiConnectTexts) == 44 * sizeof(std::string_view));
  const texts::AiConnectTexts& en = *texts::AI_CONNECT_TEXTS[0];
  EXPECT_EQ(en.dont_allow, "Don\u2019t Allow");
  EXPECT_EQ(en.approval_more, "and {count} more");
  EXPECT_EQ(en.temporary_place,
            "{app} is running from a temporary folder. Move it to a folder of its own and open it "
            "from there, then set up assistants.");
  for (std::size_t lang = 0; lang < texts::kLanguageCount; ++lang) {
    const texts::AiConnectTexts& t = *texts::AI_CONNECT_TEXTS[lang];
    SCOPED_TRACE(texts::LANGUAGE_CODES[lang]);
    // The product and assistant names stand as they are in every language.
    EXPECT_EQ(t.ai_connect, "AI Connect");
    EXPECT_EQ(t.claude_desktop_name, "Claude Desktop");
    EXPECT_EQ(t.codex_name, "Codex");
    EXPECT_TRUE(t.menu_settings.ends_with("\u2026")) << t.menu_settings;
  }
  EXPECT_EQ(texts::AI_CONNECT_TEXTS[4]->approval_more, "és még {count}");
  EXPECT_EQ(texts::AI_CONNECT_TEXTS[5]->approval_more, "a ďalšie ({count})");
}

TEST(Texts, TheDevelopPanelTextsAreComplete) {
  // Gathered by address from each language's Texts, as for the library records.
  std::array<const texts::DevelopTexts*, texts::kLanguageCount> develop{};
  for (std::size_t lang = 0; lang < develop.size(); ++lang)
    develop[lang] = &texts::TEXTS[lang]->develop;
  expect_complete("DevelopTexts", develop);
  EXPECT_EQ(develop[0]->rows[0].pro, "Exposure");
  EXPECT_EQ(develop[0]->rows.back().plain, "Blue strength");
  EXPECT_EQ(develop[0]->white_balance.back(), "Your own");
  EXPECT_EQ(develop[2]->light_trigger, "Lumière : {name}");
}

TEST(Texts, TheSpotsAndCropPanelTextsAreComplete) {
  std::array<const texts::SpotsCropTexts*, texts::kLanguageCount> panels{};
  for (std::size_t lang = 0; lang < panels.size(); ++lang)
    panels[lang] = &texts::TEXTS[lang]->spots_crop;
  expect_complete("SpotsCropTexts", panels);
  EXPECT_EQ(panels[0]->spots_fixed, "Spots fixed: {n}");
  EXPECT_EQ(panels[0]->straighten.pro, "Angle");
  EXPECT_EQ(panels[1]->reset_crop, "Zuschnitt zurücksetzen");
}

TEST(Texts, TheCurrentLanguageChoosesRecordsAndPluralForms) {
  texts::set_current_language(0);
  EXPECT_EQ(texts::texts().shell.ui.cancel, "Cancel");
  texts::set_current_language(5);
  EXPECT_EQ(texts::texts().shell.ui.cancel, "Zrušiť");
  EXPECT_EQ(texts::component_texts().next, "Ďalej");
  const texts::Plural photos{"{n} fotka", "{n} fotky", "{n} fotiek"};
  // Slovak uses the second form for 2 to 4 and the third from 5 on, so 3 gives "fotky" and 5 gives
  // "fotiek".
  EXPECT_EQ(texts::plural(photos, 3), "3 fotky");
  EXPECT_EQ(texts::plural(photos, 5), "5 fotiek");
  // Above Romanian the language stops at 6.
  texts::set_current_language(200);
  // An index past the end is clamped instead of refused: 200 becomes 6. Romanian then counts 0
  // with the second form, hence "0 fotky" from the same three texts.
  EXPECT_EQ(texts::CURRENT_LANGUAGE, 6);
  EXPECT_EQ(texts::plural(photos, 0), "0 fotky");
  // The language outlives the test, and the next one expects English in its first frame without
  // setting it.
  texts::set_current_language(0);
}

TEST(Texts, TheNextFrameAfterALanguageChangeIsInTheNewLanguage) {
  ui_test::Kit kit;
  // The entity is made once and stays the same through the change, so the new words can only come
  // from drawing it again.
  auto tip = kit.cx.app().new_entity<ui::components::tooltip::Tip>(
      [](gui::Context<ui::components::tooltip::Tip>&) {
        return ui::components::tooltip::Tip{.title = "Crop", .alias = gui::SharedString("Crop")};
      });
  auto w = kit.open({400, 200}, [tip](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div().size_full().child(tip);
  });
  // The element's text joins its parts without a separator, so the title "Crop" runs straight into
  // the alias line.
  EXPECT_EQ(w.find("tip")->text, "CropAlso called: Crop");
  texts::set_current_language(1);
  // The shell refreshes every window after it sets the language.
  kit.cx.app().refresh_windows();
  kit.settle();
  EXPECT_EQ(w.find("tip")->text, "CropAuch genannt: Crop");
  texts::set_current_language(0);
}

// The first name that leads to one of the seven languages wins: "pt-BR" is passed over and "FR-ca"
// gives 2. Index 0 is both English and the answer when nothing matches, so the cases expecting 0
// do not tell the two apart.
TEST(Texts, TheSystemLanguageIsTheFirstNameOfTheSeven) {
  struct Case {
    const char* name;
    std::vector<std::string> names;
    texts::Language want;
  };
  const Case cases[] = {
      {"region after the language", {"de-AT", "en-US"}, 1},
      {"unknown first, capitals", {"pt-BR", "FR-ca"}, 2},
      {"underscore and encoding", {"zh_CN.UTF-8", "ro"}, 6},
      {"three letters", {"eng"}, 0},
      {"nothing", {}, 0},
      {"modifier", {"hu@euro"}, 4},
      {"empty and invalid names are skipped", {"", "\xff\xfe", "-es", "es"}, 3},
      {"a malformed name that starts like a code", {"de-\xff", "sk"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(texts::language_from_names(c.names), c.want);
  }
  // LANGUAGE is a list separated by colons in order of preference. The last argument, 1, replaces
  // a value that is already set.
  ASSERT_EQ(setenv("LANGUAGE", "sk:en", 1), 0);
  EXPECT_EQ(texts::detect_system_language(), 5);
  ASSERT_EQ(setenv("LANGUAGE", "pt:it", 1), 0);
  // The other locale variables are set to "C" so that the language of the machine running the
  // tests cannot supply an answer once "pt" and "it" have failed.
  ASSERT_EQ(setenv("LC_ALL", "C", 1), 0);
  ASSERT_EQ(setenv("LC_MESSAGES", "C", 1), 0);
  ASSERT_EQ(setenv("LANG", "C", 1), 0);
  EXPECT_EQ(texts::detect_system_language(), 0);
}

}  // namespace
