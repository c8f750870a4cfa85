/*
 * Builds the page's blocks from the Session on each render and edits the assistants' settings
 * files when a button is pressed. A render first updates the Session, to refresh the cached texts
 * and statuses, and then only reads it while laying out the cards. Clicks return through an update
 * of the Session: a finished setup or removal leaves its outcome in the page message and drops the
 * status cache, so that the next render reads the files again. The assistant index ties it
 * together: it selects the kind, the name, the row and the button ids.
 */
#include "ai/session/page.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/json/value.h"
#include "base/json/write.h"
#include "base/log.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/widgets/switch.h"
#include "gui/widgets/theme.h"
#include "shell/core/app.h"
#include "shell/ui/settings/blocks.h"
#include "ui/component.h"
#include "ui/components/button.h"
#include "ui/texts/texts.h"

namespace shell::ai::page {

namespace pa = photo_app::ai;
namespace fs = std::filesystem;
namespace button = ui::components::button;
using shell::settings::settings_block;
using shell::settings::settings_card;
using shell::settings::settings_section_box;

namespace {

struct AssistantRow {
  std::string_view key;
  pa::AssistantKind kind;
};
// The position in this table is the assistant index used across the page, so its order has to
// agree with assistant_name, where 0 is Claude Desktop, and with the two-element loops and arrays
// below.
constexpr AssistantRow kAssistants[] = {{"claude", pa::AssistantKind::ClaudeDesktop},
                                        {"codex", pa::AssistantKind::Codex}};

std::string assistant_name(std::uint8_t index) {
  const ui::texts::AiConnectTexts& t = ui::texts::ai_connect_texts();
  return std::string(index == 0 ? t.claude_desktop_name : t.codex_name);
}

std::string with_app(std::string_view text) {
  return ui::texts::fill_placeholders(text, {{"app", std::string(shell::app().name)}});
}

std::string with_assistant(std::string_view text, std::uint8_t index) {
  return ui::texts::fill_placeholders(text, {{"assistant", assistant_name(index)}});
}

// A failed step: the file and why ("" for no file, so that the text begins with ": ").
std::string setup_error_text(const pa::ConfigError& error) {
  return fmt::format("{}: {}", error.file.string(), error.reason);
}

// Removes the entry from every candidate that is a regular file, one after another.
base::Result<void, pa::ConfigError> remove_entry(const std::vector<fs::path>& candidates,
                                                 pa::AssistantKind kind, std::string_view name) {
  // The first failure ends the loop and is returned; candidates rewritten before it stay
  // rewritten. A run that finds nothing to remove succeeds.
  for (const fs::path& candidate : candidates) {
    std::error_code ec;
    // symlink_status does not follow a link, so a candidate that is itself a symbolic link is
    // passed over, just like a missing file or a folder.
    const fs::file_status status = fs::symlink_status(candidate, ec);
    if (ec || !fs::is_regular_file(status)) continue;
    // Resolves links in the parent folders so that reading and replacing work on the real path. If
    // that fails, the path is used as it was given.
    fs::path file = fs::canonical(candidate, ec);
    if (ec) file = candidate;
    base::Result<pa::ConfigText, pa::ConfigError> text = pa::read_config_file(file);
    if (!text) return base::fail(text.error());
    // A null entry asks the editor to take out the one called `name`; assistant_settings_text
    // passes a real entry to the same Codex function to have it written.
    pa::EditResult edited = kind == pa::AssistantKind::Codex
                                ? pa::codex_config_set_entry(*text, name, nullptr)
                                : pa::claude_config_set_entry(*text, name, nullptr);
    if (!edited) return base::fail(pa::ConfigError{file, edited.error()});
    // An edit that succeeds without giving a text means there is nothing to change, so this file
    // is not rewritten.
    if (!*edited) continue;
    auto written = pa::replace_config_file(file, **edited, name);
    if (!written) return base::fail(written.error());
  }
  return {};
}

}  // namespace

std::optional<pa::BridgeEntry> bridge_entry() {
  // The running executable does not move while it runs; the page asks on every frame.
  static const std::optional<std::filesystem::path> program = []() -> std::optional<fs::path> {
    // The lookup runs once per process and its outcome is kept, a failure included: after a failed
    // first call, later calls return none as well. Only the path is kept; the entry itself is
    // built anew for each caller.
    base::Result<pa::PeerRule, base::IoError> rule = pa::own_peer_rule();
    if (!rule) return std::nullopt;
    return rule->executable;
  }();
  if (!program) return std::nullopt;
  return pa::make_bridge_entry(pa::app_info().id, *program);
}

// Compares the paths twice, first as they are spelled and then with links resolved, because the
// same folder can be reached by two spellings; on macOS, for example, /var is a link to
// /private/var. If the program's path or the temporary folder is unknown the answer is false, so
// setup is not held back.
bool runs_from_temporary_place() {
  const std::optional<pa::BridgeEntry> entry = bridge_entry();
  if (!entry) return false;
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec || temp.empty()) return false;
  if (pa::compare_path_texts(entry->program, temp)) return true;
  // Each side falls back to its own spelling when it cannot be resolved, so one failure does not
  // stop the comparison.
  fs::path program = fs::canonical(entry->program, ec);
  if (ec) program = entry->program;
  fs::path folder = fs::canonical(temp, ec);
  if (ec) folder = temp;
  return pa::compare_path_texts(program, folder);
}

std::vector<AssistantStatus> assistant_statuses(Session& session, gui::Context<Session>& cx) {
  const gui::Instant now = cx.now();
  StatusCache& cache = session.status_cache;
  // A reading stamped at 10 s is reused at 12.9 s and made again at 13 s, since the difference
  // must be under 3 s. A stamp later than `now` counts as fresh, which also avoids judging a
  // negative age.
  if (cache.list && (now < cache.stamp || now - cache.stamp < kStatusLifetime)) {
    return *cache.list;
  }
  std::vector<AssistantStatus> list;
  const std::optional<pa::AssistantFolders> folders = pa::codex_home();
  const std::optional<pa::BridgeEntry> entry = bridge_entry();
  // Without the folders or the entry the list stays empty. It is still cached, so a failed lookup
  // is not repeated on every frame either.
  if (folders && entry) {
    for (std::uint8_t i = 0; i < 2; ++i) {
      list.push_back({i, pa::assistant_setup_status(kAssistants[i].kind, *folders, *entry)});
    }
  }
  // The stamp, list and temporary-place flag are stored together, so a render takes all of them
  // from the same reading.
  cache.stamp = now;
  cache.list = list;
  cache.temporary_place = runs_from_temporary_place();
  return list;
}

// Handles Set Up and Update alike, as both write the current entry; Remove takes the other branch.
// It works on the files synchronously inside the Session's update, then reports through the page
// message.
void run_assistant_setup(Session& session, std::uint8_t index, bool setup,
                         gui::Context<Session>& cx) {
  const ui::texts::AiConnectTexts& t = ui::texts::ai_connect_texts();
  const std::string name = assistant_name(index);
  // The entry records this program's path, so one written from the temporary folder would point
  // into it. Removing needs no such check. The place is looked up afresh here and not taken from
  // the cache, and returning early leaves the cache alone because no file was touched.
  if (setup && runs_from_temporary_place()) {
    session.page_message = with_app(t.temporary_place);
    cx.notify();
    return;
  }
  const pa::AssistantKind kind = kAssistants[index % 2].kind;
  // Starts out as success; only the failing paths below overwrite it.
  base::Result<void, pa::ConfigError> outcome;
  const std::optional<pa::AssistantFolders> folders = pa::codex_home();
  const std::optional<pa::BridgeEntry> entry = bridge_entry();
  if (!folders || !entry) {
    outcome = base::fail(pa::ConfigError{fs::path(), "no home folder"});
  } else {
    const std::vector<fs::path> candidates = pa::claude_config_candidates(kind, *folders);
    if (setup) {
      auto written = pa::write_config_file(candidates, kind, *entry);
      if (!written) outcome = base::fail(written.error());
    } else {
      outcome = remove_entry(candidates, kind, entry->name);
    }
  }
  if (outcome) {
    session.page_message = with_assistant(setup ? t.setup_done : t.remove_done, index);
  } else {
    // The file and the reason go to the log only; the user's message just names the assistant.
    base::log(
        base::LogLevel::Warn, kLogTarget,
        fmt::format("AI Connect setup for {} failed: {}", name, setup_error_text(outcome.error())));
    session.page_message = with_assistant(t.setup_failed, index);
  }
  // Dropped after a failure too, since some files may have changed by then. Without this the row
  // could show its former status and buttons for up to 3 s.
  session.status_cache.list.reset();
  cx.notify();
}

// Nothing is special to the shell inside single quotes except the quote itself, which closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty text becomes
// '', which is still one argument.
std::string shell_quote(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

// Puts three forms of the same entry one below the other: JSON with an mcpServers object, a Claude
// Code command line, and the Codex settings. In the command the lone -- ends the options of claude
// itself, so the final --mcp is passed on to this program.
std::string assistant_settings_text(const pa::BridgeEntry& entry) {
  const std::string program = entry.program.string();
  base::json::Object server;
  server.insert("command", base::json::Value(program));
  server.insert("args", base::json::Value(base::json::Array{base::json::Value("--mcp")}));
  base::json::Object servers;
  servers.insert(entry.name, base::json::Value(std::move(server)));
  base::json::Object root;
  root.insert("mcpServers", base::json::Value(std::move(servers)));
  const std::string json = base::json::write_pretty(base::json::Value(std::move(root)));

  std::string codex;
  // Passing no existing text yields settings that hold just this entry. If they cannot be made,
  // the part under the Codex heading is left empty and the rest is still returned.
  if (pa::EditResult made = pa::codex_config_set_entry(std::nullopt, entry.name, &entry);
      made && *made) {
    codex = std::move(**made);
  }
  return fmt::format(
      "{}\n\nClaude Code:\nclaude mcp add {} -- {} --mcp\n\nCodex, in ~/.codex/config.toml:\n{}",
      json, entry.name, shell_quote(program), codex);
}

// Without an entry both the clipboard and the page message stay as they were. The copy itself does
// not depend on a Session; only the confirmation does.
void copy_assistant_settings(gui::App& app) {
  const std::optional<pa::BridgeEntry> entry = bridge_entry();
  if (!entry) return;
  app.write_to_clipboard(assistant_settings_text(*entry));
  if (std::optional<gui::Entity<Session>> s = session(app)) {
    s->update(app, [](Session& state, gui::Context<Session>& cx) {
      state.page_message = std::string(ui::texts::ai_connect_texts().copied);
      cx.notify();
    });
  }
}

void ask_every_time(gui::App& app) {
  if (std::optional<gui::Entity<Session>> s = session(app)) {
    s->update(app, [](Session& state, gui::Context<Session>& cx) {
      // Affects later questions only; nothing here touches an approval dialog that is already
      // open. The notify redraws the page, which then leaves out the card with this button.
      state.allow_for_session = false;
      cx.notify();
    });
  }
}

// The click handler holds the Session weakly, so a button does not keep it alive, and the result
// of the update is ignored. The id includes `setup` because a row can show Remove and Update
// together, which need different ids.
gui::AnyElement ai_setup_row(gui::WeakEntity<Session> session, std::string_view key,
                             std::uint8_t index, gui::SharedString label, bool setup,
                             bool emphasis) {
  return button::Button{
      .id = gui::ElementId(fmt::format("ai-setup-{}-{}", key, setup ? "true" : "false")),
      .label = std::move(label),
      .variant = emphasis ? button::ButtonVariant::Primary : button::ButtonVariant::Secondary,
      .size = button::ButtonSize::Small,
      .on_click = ui::window_action([session, index, setup](gui::Window&, gui::App& app) {
        (void)session.update(app, [&](Session& s, gui::Context<Session>& cx) {
          run_assistant_setup(s, index, setup, cx);
        });
      })};
}

namespace {

// An assistant's row, "ai-assistant-<key>".
const gui::ElementId& assistant_row_id(std::uint8_t index) {
  // Built on first use and kept, so that drawing a row does not format its id on each frame.
  static const gui::ElementId ids[2] = {
      gui::ElementId(fmt::format("ai-assistant-{}", kAssistants[0].key)),
      gui::ElementId(fmt::format("ai-assistant-{}", kAssistants[1].key))};
  return ids[index % 2];
}

// The page's texts for the current language and application name, made again when either changed.
const PageTexts& page_texts(Session& s) {
  const ui::texts::AiConnectTexts& t = ui::texts::ai_connect_texts();
  PageTexts& texts = s.page_texts;
  const std::string_view app = shell::app().name;
  // The language is compared by the address of its table, not by content. A text added to
  // PageTexts has to be filled below as well, or it stays empty.
  if (texts.language == &t && texts.app == app) return texts;
  texts.language = &t;
  texts.app = std::string(app);
  texts.intro = with_app(t.page_intro);
  texts.on_title = t.state_on;
  texts.on_note = with_app(t.state_on_note);
  texts.off = t.state_off;
  texts.waiting = t.state_waiting;
  texts.could_not_start = with_app(t.could_not_start);
  texts.allowed_note = t.session_allowed_note;
  texts.ask_again = t.ask_every_time_label;
  texts.assistants_heading = t.assistants_heading;
  texts.setup_note = with_app(t.setup_note);
  texts.temporary_place = with_app(t.temporary_place);
  texts.not_found = t.assistant_not_found;
  texts.not_set_up = t.assistant_not_set_up;
  texts.set_up = t.assistant_set_up;
  texts.set_up_elsewhere = with_app(t.assistant_set_up_elsewhere);
  texts.unreadable = t.assistant_unreadable;
  texts.set_up_button = t.set_up_button;
  texts.remove_button = t.remove_button;
  texts.update_button = t.update_button;
  texts.other_assistants = t.other_assistants;
  texts.copy_note = t.copy_note;
  texts.copy_button = t.copy_button;
  for (std::uint8_t i = 0; i < 2; ++i) texts.assistant_names[i] = assistant_name(i);
  return texts;
}

// While on, this shows either the waiting text or the clients; the failed start is looked at only
// while off.
gui::SharedString status_line(const Session& s, const PageTexts& texts) {
  const ui::texts::AiConnectTexts& t = ui::texts::ai_connect_texts();
  if (s.on()) {
    if (s.clients.empty()) return texts.waiting;
    std::vector<std::string_view> names;
    for (const ConnectedClient& c : s.clients) {
      // One client may hold several connections, so each name is listed once, in order of first
      // appearance: connections from A, B and A give "A, B". The views point into the Session's
      // clients and are used up before returning.
      if (std::ranges::find(names, std::string_view(c.name)) == names.end()) {
        names.push_back(c.name);
      }
    }
    return ui::texts::fill_placeholders(t.state_connected,
                                        {{"clients", fmt::format("{}", fmt::join(names, ", "))}});
  }
  if (s.last_start_failed) return texts.could_not_start;
  return texts.off;
}

}  // namespace

std::vector<gui::AnyElement> render_ai_connect_page(gui::Window&, gui::App& app) {
  std::optional<gui::Entity<Session>> entity = session(app);
  if (!entity) return {};
  const gui::WeakEntity<Session> weak = entity->downgrade();
  // Texts and statuses are refreshed in this update because both write to the Session; the code
  // below holds const references into it and must not update it while they are in use.
  const std::vector<AssistantStatus> statuses =
      entity->update(app, [](Session& s, gui::Context<Session>& cx) {
        (void)page_texts(s);
        return assistant_statuses(s, cx);
      });
  const Session& s = entity->read(app);
  const PageTexts& texts = s.page_texts;
  // Read with the statuses, at most once per 3 s: it resolves paths on the file system.
  const bool temporary = s.status_cache.temporary_place;

  std::vector<gui::Div> first;
  // Room for the intro, the switch, the status and the allowance card, which is shown only while
  // it applies.
  first.reserve(4);
  first.push_back(settings_section_box(texts.intro, app));
  std::vector<gui::AnyElement> toggle;
  toggle.emplace_back(
      gui::widgets::Switch("ai-connect-session")
          .checked(s.on())
          .on_click([](bool on, gui::Window&, gui::App& a) { set_ai_connect(on, a); }));
  first.push_back(settings_card(texts.on_title, texts.on_note, std::move(toggle), app));
  first.push_back(
      settings_card(status_line(s, texts), std::nullopt, {}, app).id("ai-connect-status"));
  if (s.on() && s.allow_for_session) {
    std::vector<gui::AnyElement> again;
    again.emplace_back(button::Button{
        .id = "ai-ask-again",
        .label = texts.ask_again,
        .size = button::ButtonSize::Small,
        .on_click = ui::window_action([](gui::Window&, gui::App& a) { ask_every_time(a); })});
    first.push_back(settings_card(texts.allowed_note, std::nullopt, std::move(again), app));
  }

  std::vector<gui::Div> second;
  // The 3 are the heading, the temporary-place notice and the page message; each status adds one
  // card.
  second.reserve(3 + statuses.size());
  second.push_back(settings_card(texts.assistants_heading, texts.setup_note, {}, app));
  if (temporary) {
    second.push_back(settings_section_box(texts.temporary_place, app).id("ai-temporary-place"));
  }
  for (const AssistantStatus& status : statuses) {
    const std::uint8_t i = status.index % 2;
    const std::string_view key = kAssistants[i].key;
    gui::SharedString description;
    std::vector<gui::AnyElement> buttons;
    using Kind = pa::SetupStatus::Kind;
    // Set Up and Update are left out in a temporary place, matching the refusal in
    // run_assistant_setup, while Remove stays available. An unreadable file gets no button at all.
    switch (status.status.kind) {
      case Kind::NoAssistant:
      case Kind::NotSetUp:
        description = status.status.kind == Kind::NoAssistant ? texts.not_found : texts.not_set_up;
        if (!temporary)
          buttons.push_back(ai_setup_row(weak, key, i, texts.set_up_button, true, true));
        break;
      case Kind::SetUp:
        description = texts.set_up;
        buttons.push_back(ai_setup_row(weak, key, i, texts.remove_button, false, false));
        break;
      case Kind::OtherCommand:
        description = texts.set_up_elsewhere;
        buttons.push_back(ai_setup_row(weak, key, i, texts.remove_button, false, false));
        if (!temporary) {
          buttons.push_back(ai_setup_row(weak, key, i, texts.update_button, true, true));
        }
        break;
      case Kind::Unreadable:
        description = texts.unreadable;
        break;
    }
    // One button is the row's control itself; two sit 8 px apart in a group.
    std::vector<gui::AnyElement> controls;
    if (buttons.size() == 1) {
      controls.push_back(std::move(buttons.front()));
    } else {
      // Also reached with no buttons, for an unreadable file or a missing setup in a temporary
      // place; the group is then empty.
      controls.emplace_back(
          gui::div().flex().flex_row().gap(gui::px(8)).children(std::move(buttons)));
    }
    second.push_back(
        settings_card(texts.assistant_names[i], std::move(description), std::move(controls), app)
            .id(assistant_row_id(i)));
  }
  // The message stays on the page until a later action replaces it.
  if (s.page_message) {
    second.push_back(settings_section_box(*s.page_message, app).id("ai-page-message"));
  }

  std::vector<gui::Div> third;
  std::vector<gui::AnyElement> copy;
  copy.emplace_back(button::Button{
      .id = "ai-copy-settings",
      .label = texts.copy_button,
      .size = button::ButtonSize::Small,
      .on_click = ui::window_action([](gui::Window&, gui::App& a) { copy_assistant_settings(a); }),
      .icon_path = gui::SharedString("icons/copy.svg")});
  third.push_back(settings_card(texts.other_assistants, texts.copy_note, std::move(copy), app));

  std::vector<gui::AnyElement> blocks;
  blocks.reserve(3);
  blocks.push_back(settings_block(std::move(first), app));
  blocks.push_back(settings_block(std::move(second), app));
  blocks.push_back(settings_block(std::move(third), app));
  return blocks;
}

}  // namespace shell::ai::page
