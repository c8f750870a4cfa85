// The AI Connect page drawn in a window of its own and used as a person uses it: the switch,
// the assistants' buttons over settings files in a test folder, Copy Settings, the status
// line, the allowance card and the language, with the virtual clock for the status cache.
#include "ai/session/page.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ai/session/tests/session_fixture.h"
#include "ai/tests/endpoint_folders.h"
#include "base/tests/temp_folder.h"

namespace shell::ai::testing {
namespace {

namespace fs = std::filesystem;
namespace pa = photo_app::ai;
using namespace std::chrono_literals;

// The settings body's stand-in: the page's blocks in a column, redrawn when the Session changes.
struct PageView {
  // Held by the view so that the observation of the session lasts as long as the view does.
  gui::Subscription changed;
  gui::AnyElement render(gui::Window& window, gui::Context<PageView>& cx) {
    return gui::div()
        .id("page")
        .size_full()
        .flex()
        .flex_col()
        .gap(gui::px(16))
        .p(gui::px(24))
        .overflow_y_scroll()
        .children(page::render_ai_connect_page(window, cx));
  }
};

class Page : public SessionFixture {
 protected:
  Page() {
    // The folders and variables are set before the window opens, because its first drawing already
    // looks for the assistants' settings files and must find the test's, not the user's.
    pa::testing::use_endpoint_folders(dir);
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("CODEX_HOME", (dir / "codex").c_str(), 1);
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "config");
    const char* tmp = std::getenv("TMPDIR");
    // Stays empty when the variable was not set, which tells the destructor to unset it and not to
    // leave an empty value.
    if (tmp) saved_tmpdir = tmp;
    // A temporary folder of the test's own, so that the program counts as installed wherever
    // the checkout lies (a clone under /tmp included); two tests set another on purpose.
    fs::create_directories(dir / "tmp");
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    w.emplace(cx.open_window<PageView>({760, 900}, [this](gui::Window&, gui::App& a) {
      return a.new_entity<PageView>([this](gui::Context<PageView>& c) {
        PageView v;
        // A change in the session marks this view for redrawing; the view copies nothing from the
        // session, and each render reads it afresh.
        v.changed = c.observe(session, [](PageView&, gui::Entity<Session>,
                                          gui::Context<PageView>& pc) { pc.notify(); });
        return v;
      });
    }));
    redraw();
  }
  // The environment belongs to the whole process, so the temporary folder set here must not reach
  // the tests that follow.
  ~Page() override {
    if (saved_tmpdir) {
      ::setenv("TMPDIR", saved_tmpdir->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

  void redraw() {
    // Pending work goes first, so the frame shows its results. The refresh then forces a new frame
    // even when nothing notified the view, as after a rewritten settings file or a moved clock.
    settle();
    w->update([](PageView&, gui::Window& win, gui::Context<PageView>&) { win.refresh(); });
    w->draw();
  }
  std::string text(std::string_view id) {
    auto e = w->find(id);
    return e ? e->text : std::string("(missing)");
  }
  bool shown(std::string_view id) { return w->find(id).has_value(); }
  void click(std::string_view id) {
    ASSERT_TRUE(w->click(id)) << id;
    redraw();
  }
  // A drawing after the cache's 3 s.
  void later() {
    // Exactly 3 s is enough: a status list of that age is read again.
    cx.advance_clock(3s);
    redraw();
  }
  static std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write_text(const fs::path& file, std::string_view text) {
    // Also creates the assistant's folder, which moves its card on from "Not found on this
    // computer".
    fs::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next drawing reads it.
    std::ofstream(file, std::ios::binary) << text;
  }
  // The path that a settings entry must name to count as "Set up" and not as another copy.
  static fs::path program() { return pa::own_peer_rule()->executable; }

  // Declared before the window: members are destroyed in reverse order, so the folder outlives the
  // view that reads from it.
  base::testing::TempFolder dir;
  std::optional<std::string> saved_tmpdir;
  std::optional<gui::TestWindow<PageView>> w;
};

TEST_F(Page, TheSwitchTurnsAiConnectOnAndTheStatusFollowsTheSession) {
  EXPECT_EQ(text("ai-connect-status"), "Off");
  EXPECT_FALSE(shown("ai-ask-again"));
  click("ai-connect-session");
  ASSERT_TRUE(read_session(app()));
  EXPECT_EQ(text("ai-connect-status"), "Waiting for an assistant");

  // The events are handed straight to the handler, so no assistant has to connect.
  session.update(app(), [](Session& s, gui::Context<Session>& c) {
    handle_bridge_event(s, BridgeEvent::Connected{"A", 1}, c);
    handle_bridge_event(s, BridgeEvent::Connected{"B", 2}, c);
    // A second connection under a name already present. It has its own id, but the status line
    // names A only once.
    handle_bridge_event(s, BridgeEvent::Connected{"A", 3}, c);
    s.allow_for_session = true;
  });
  redraw();
  EXPECT_EQ(text("ai-connect-status"), "Connected: A, B");
  ASSERT_TRUE(shown("ai-ask-again"));
  // The card is there only while the allowance is, so clearing the flag also takes away the button
  // just clicked.
  click("ai-ask-again");
  EXPECT_FALSE(session.read(app()).allow_for_session);
  EXPECT_FALSE(shown("ai-ask-again"));

  // Copied into a string of its own, to be compared after the language has changed.
  const std::string english_copy(ui::texts::ai_connect_texts().copy_button);
  ui::texts::set_current_language(1);
  redraw();
  EXPECT_EQ(text("ai-connect-status"), "Verbunden: A, B");
  // The page's kept texts follow the language too.
  EXPECT_EQ(text("ai-copy-settings"), ui::texts::ai_connect_texts().copy_button);
  EXPECT_NE(text("ai-copy-settings"), english_copy);
  ui::texts::set_current_language(0);
  redraw();
  EXPECT_EQ(text("ai-copy-settings"), english_copy);

  click("ai-connect-session");
  EXPECT_FALSE(read_session(app()));
  EXPECT_EQ(text("ai-connect-status"), "Off");
  // Sets only the failure flag, with AI Connect off, so the message has to take the place of the
  // plain "Off".
  session.update(app(), [](Session& s, gui::Context<Session>& c) {
    s.last_start_failed = true;
    c.notify();
  });
  redraw();
  EXPECT_EQ(text("ai-connect-status"),
            "AI Connect could not start. Try again, or restart Zorv Vantorra.");
}

TEST_F(Page, EachAssistantStateHasItsText) {
  // These two paths follow from XDG_CONFIG_HOME and CODEX_HOME as the constructor set them.
  const fs::path claude = dir / "config" / "Claude" / "claude_desktop_config.json";
  const fs::path codex = dir / "codex" / "config.toml";
  const std::string self = program().string();
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* description;
    bool set_up, remove, update;
  };
  // The cases run in order on one file, each overwriting the last. "no folder" must come first,
  // since the others create the folder. "another copy" is the one case with two buttons, Remove
  // and Update.
  const Case cases[] = {
      {"no folder", [] {}, "Not found on this computer", true, false, false},
      {"no entry", [&] { write_text(claude, "{\"theme\": \"dark\"}"); }, "Not set up yet", true,
       false, false},
      {"this program",
       [&] {
         write_text(claude, "{\"mcpServers\": {\"zorv-photo\": {\"command\": \"" + self +
                                "\", \"args\": [\"--mcp\"]}}}");
       },
       "Set up", false, true, false},
      {"another copy",
       [&] {
         write_text(claude,
                    "{\"mcpServers\": {\"zorv-photo\": {\"command\": \"/opt/old/zorv\", "
                    "\"args\": [\"--mcp\"]}}}");
       },
       "Set up for Zorv Vantorra in another folder", false, true, true},
      {"not JSON", [&] { write_text(claude, "{not json"); }, "Its settings file could not be read",
       false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    later();
    const std::string card = text("ai-assistant-claude");
    EXPECT_NE(card.find("Claude Desktop"), std::string::npos) << card;
    EXPECT_NE(card.find(c.description), std::string::npos) << card;
    // Set Up and Update share the id ending in "true", and Remove ends in "false", so either of
    // the first two makes the "true" button appear.
    EXPECT_EQ(shown("ai-setup-claude-true"), c.set_up || c.update);
    EXPECT_EQ(shown("ai-setup-claude-false"), c.remove);
    if (c.update) {
      // The card's text runs in the order of its elements, so comparing positions checks that
      // Remove stands before Update.
      EXPECT_LT(card.find("Remove"), card.find("Update")) << card;
    }
  }
  // No case touched Codex, so its file must still be absent: drawing the page and reading statuses
  // creates nothing.
  EXPECT_FALSE(fs::exists(codex));
  EXPECT_NE(text("ai-assistant-codex").find("Not found on this computer"), std::string::npos);
}

TEST_F(Page, SetUpAndRemoveForCodexAndClaudeDesktop) {
  // Only the folder exists, not the file, so Set Up has nothing to back up.
  fs::create_directories(dir / "codex");
  later();
  // Codex: Set Up writes a new file without a backup, which the TOML reader takes.
  click("ai-setup-codex-true");
  const fs::path codex = dir / "codex" / "config.toml";
  ASSERT_TRUE(fs::exists(codex));
  EXPECT_FALSE(fs::exists(dir / "codex" / "config.toml.zorv-photo.bak"));
  EXPECT_EQ(text("ai-page-message"), "Done. Restart Codex to finish.");
  // An independent TOML parser reads the result. The exit code is 0 only when the command is this
  // program and the arguments are exactly "--mcp"; the paths go in as arguments, not as part of
  // the Python code.
  const std::string check =
      "python3 -c 'import sys, tomllib; d = tomllib.load(open(sys.argv[1], \"rb\")); "
      "e = d[\"mcp_servers\"][\"zorv-photo\"]; "
      "sys.exit(0 if e[\"command\"] == sys.argv[2] and e[\"args\"] == [\"--mcp\"] else 1)' '" +
      codex.string() + "' '" + program().string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0) << read_text(codex);
  EXPECT_NE(text("ai-assistant-codex").find("Set up"), std::string::npos);
  ASSERT_TRUE(shown("ai-setup-codex-false"));

  click("ai-setup-codex-false");
  EXPECT_EQ(text("ai-page-message"), "Removed. Restart Codex to finish.");
  // This time a file was there to be replaced, so a backup appears, and no temporary file is left
  // next to it.
  EXPECT_TRUE(fs::exists(dir / "codex" / "config.toml.zorv-photo.bak"));
  EXPECT_FALSE(fs::exists(dir / "codex" / ".config.toml.zorv-photo.tmp"));
  EXPECT_EQ(read_text(codex).find("zorv-photo"), std::string::npos) << read_text(codex);

  // Claude Desktop: the other keys stay; Remove keeps the previous file as the backup.
  const fs::path claude = dir / "config" / "Claude" / "claude_desktop_config.json";
  write_text(claude, "{\"theme\": \"dark\"}");
  later();
  click("ai-setup-claude-true");
  EXPECT_EQ(text("ai-page-message"), "Done. Restart Claude Desktop to finish.");
  // Kept to compare with the backup below, which must hold the file as it was just before Remove,
  // with the entry still in it, and not the text the test started from.
  const std::string written = read_text(claude);
  EXPECT_NE(written.find("\"theme\""), std::string::npos) << written;
  EXPECT_NE(written.find(program().string()), std::string::npos) << written;
  click("ai-setup-claude-false");
  EXPECT_EQ(read_text(claude.string() + ".zorv-photo.bak"), written);
  EXPECT_EQ(read_text(claude).find("zorv-photo"), std::string::npos);
}

TEST_F(Page, StatusesAreReadOncePer3SecondsAndAgainAfterAnAction) {
  const fs::path claude = dir / "config" / "Claude" / "claude_desktop_config.json";
  write_text(claude, "{}");
  later();
  EXPECT_NE(text("ai-assistant-claude").find("Not set up yet"), std::string::npos);
  // Changed without the page being told, so only a fresh read can reveal it.
  write_text(claude, "{not json");
  cx.advance_clock(2900ms);
  redraw();
  EXPECT_NE(text("ai-assistant-claude").find("Not set up yet"), std::string::npos)
      << "a drawing within 3 s reads nothing";
  // 2900 + 100 ms makes 3 s since the last read. It also shows that the drawing in between did not
  // renew the cache's age, or the read would not be due yet.
  cx.advance_clock(100ms);
  redraw();
  EXPECT_NE(text("ai-assistant-claude").find("could not be read"), std::string::npos);

  // An action drops the cache: the next drawing reads the files at once.
  write_text(claude, "{}");
  click("ai-setup-codex-true");  // Codex's folder is missing: made, and the file written
  // The clock has not moved, so this can only come from the dropped cache. A click for Codex
  // renews Claude's card too, because one cache holds both.
  EXPECT_NE(text("ai-assistant-claude").find("Not set up yet"), std::string::npos);
}

TEST_F(Page, FromATemporaryFolderSetUpAndUpdateAreHidden) {
  const fs::path claude = dir / "config" / "Claude" / "claude_desktop_config.json";
  // An entry for another copy, which would otherwise offer both Remove and Update.
  write_text(claude, "{\"mcpServers\": {\"zorv-photo\": {\"command\": \"/opt/old/zorv\"}}}");
  ::setenv("TMPDIR", program().parent_path().parent_path().c_str(), 1);
  // Whether the place is temporary is cached together with the statuses, so the page notices the
  // new folder only after the cache has run out.
  later();
  EXPECT_TRUE(page::runs_from_temporary_place());
  EXPECT_EQ(text("ai-temporary-place"),
            "Zorv Vantorra is running from a temporary folder. Move it to a folder of its own "
            "and open it from there, then set up assistants.");
  // Set Up and Update would write this program's path into the settings, so both go; Remove writes
  // no path and stays.
  EXPECT_FALSE(shown("ai-setup-claude-true"));
  EXPECT_TRUE(shown("ai-setup-claude-false"));
  EXPECT_FALSE(shown("ai-setup-codex-true"));

  // A component that only begins like the temporary folder's is not inside it.
  ::setenv("TMPDIR", (program().parent_path().string() + "x").c_str(), 1);
  // Asked directly, so no cache has to run out first. With a program at /b/bin/t the folder here
  // would be /b/binx, a neighbour of /b/bin and not a parent.
  EXPECT_FALSE(page::runs_from_temporary_place());
}

TEST_F(Page, CopySettingsPutsTheThreeSectionsOnTheClipboard) {
  click("ai-copy-settings");
  const std::string p = program().string();
  const std::optional<pa::BridgeEntry> entry = page::bridge_entry();
  ASSERT_TRUE(entry.has_value());
  // The JSON block, the shell command and the TOML block follow each other in this order. The TOML
  // is built from no existing text, so it is what a new file would contain.
  const std::string expected =
      "{\n  \"mcpServers\": {\n    \"zorv-photo\": {\n      \"command\": \"" + p +
      "\",\n      \"args\": [\n        \"--mcp\"\n      ]\n    }\n  }\n}\n\nClaude Code:\n"
      "claude mcp add zorv-photo -- '" +
      p + "' --mcp\n\nCodex, in ~/.codex/config.toml:\n" +
      *pa::codex_config_set_entry(std::nullopt, "zorv-photo", &*entry).value();
  EXPECT_EQ(app().read_from_clipboard(), expected);
  EXPECT_EQ(text("ai-page-message"), "Copied");
  // Inside single quotes the shell expands nothing, so $HOME and the backticks stay as they are.
  // An apostrophe has to close the quotes, stand escaped and open them again: it's becomes
  // 'it'\''s'.
  EXPECT_EQ(page::shell_quote("/a b/it's $HOME `x`"), "'/a b/it'\\''s $HOME `x`'");
}

}  // namespace
}  // namespace shell::ai::testing
