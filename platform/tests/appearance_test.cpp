/*
 * Checks how languages, the colour scheme and the animation setting are derived from the
 * environment and the desktop's settings. The language cases pass in a lookup over a map, so the
 * real environment plays no part. The other tests change the process's own variables before their
 * first platform call and do not restore them.
 */
#include "platform/appearance.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <map>
#include <string>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"

namespace platform {
namespace {

TEST(Languages, FromLanguageListThenTheMessageLocale) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::vector<std::string> expected;
  };
  // In the LANGUAGE case the list "ro:es_ES::de" comes first with its empty entry skipped, then
  // LANG adds "de-DE". "de" and "de-DE" count as different languages, so both stay.
  const std::vector<Case> cases = {
      {"nothing set", {}, {}},
      {"LANG alone, encoding cut", {{"LANG", "de_DE.UTF-8"}}, {"de-DE"}},
      {"LC_ALL before LC_MESSAGES before LANG",
       {{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "hu_HU"}, {"LANG", "de_DE"}},
       {"fr-FR"}},
      {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "sk_SK@euro"}, {"LANG", "de_DE"}}, {"sk-SK"}},
      {"LANGUAGE first, each once",
       {{"LANGUAGE", "ro:es_ES::de"}, {"LANG", "de_DE.UTF-8"}},
       {"ro", "es-ES", "de", "de-DE"}},
      {"C and POSIX are no languages", {{"LANGUAGE", "C"}, {"LC_ALL", "POSIX"}}, {}},
      {"an empty variable counts as unset", {{"LC_ALL", ""}, {"LANG", "en_GB"}}, {"en-GB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = preferred_languages_from([&](const char* name) -> const char* {
      // Like getenv, a missing name gives null and an empty value gives "", so the case with an
      // empty LC_ALL really tests the second.
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got, c.expected);
  }
}

TEST(ColorScheme, WithoutASessionBusThereIsNoPreferenceAndNothingToWatch) {
  // With the address unset, the runtime folder is the other place to look for a bus, and this one
  // holds no socket.
  base::testing::TempFolder dir;
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(color_scheme(), ColorScheme::NoPreference);
  // No bus means no waiting for one.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  int changes = 0;
  ColorSchemeWatch watch([&](ColorScheme) { ++changes; });
  EXPECT_FALSE(watch.is_watching());
}

// Each test runs in its own process: GLib reads the schema folders once per process.
TEST(Animations, FollowTheDesktopSetting) {
  base::testing::TempFolder dir;
  const auto schemas = dir / "schemas";
  std::filesystem::create_directories(schemas);
  ::setenv("XDG_DATA_DIRS", (dir / "none").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir / "none").c_str(), 1);
  ::setenv("GSETTINGS_SCHEMA_DIR", schemas.c_str(), 1);
  ::setenv("GSETTINGS_BACKEND", "memory", 1);
  // The default is false because a missing schema counts as true, so the result shows that this
  // schema was read. The memory backend starts with no stored value, which leaves the default to
  // decide.
  base::testing::write_text(
      schemas / "org.gnome.desktop.interface.gschema.xml",
      "<schemalist><schema id=\"org.gnome.desktop.interface\" "
      "path=\"/org/gnome/desktop/interface/\">"
      "<key name=\"enable-animations\" type=\"b\"><default>false</default></key>"
      "</schema></schemalist>");
  // GSettings reads the compiled form, not the XML, so this must run before the setting is asked
  // for.
  const std::string compile = "glib-compile-schemas " + schemas.string();
  ZV_REQUIRE_TOOLS(std::system(compile.c_str()) == 0, "glib-compile-schemas is missing");
  EXPECT_FALSE(animations_enabled());
}

TEST(Animations, AreOnWithoutTheDesktopSchema) {
  base::testing::TempFolder dir;
  ::setenv("XDG_DATA_DIRS", (dir / "none").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir / "none").c_str(), 1);
  ::setenv("GSETTINGS_SCHEMA_DIR", (dir / "none").c_str(), 1);
  // GLib aborts the process when a GSettings object is created for a schema that is not installed,
  // so returning at all is part of what is tested.
  EXPECT_TRUE(animations_enabled());
}

}  // namespace
}  // namespace platform
