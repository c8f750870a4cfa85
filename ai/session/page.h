// The AI Connect page of the settings window: the switch that turns AI Connect on for the
// session, who is connected, the session's allowance, the two assistants this system knows
// with Set Up, Update and Remove over their own settings files, and Copy Settings for any
// other assistant. Its state lives in the Session; every action is an update of the Session.
// UI thread only; logs under "shell::ai::page".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/session/session.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace shell::ai::page {

inline constexpr std::string_view kLogTarget = "shell::ai::page";
// How long a reading of the assistants' settings files is reused.
inline constexpr std::chrono::seconds kStatusLifetime{3};

// The page's blocks; none without a Session.
std::vector<gui::AnyElement> render_ai_connect_page(gui::Window& window, gui::App& app);

// Claude Desktop then Codex, from the cache while it is under 3 s old; empty without the
// assistants' folders or this program's path.
std::vector<AssistantStatus> assistant_statuses(Session& session, gui::Context<Session>& cx);
// Set Up or Update (`setup` true) or Remove the bridge entry of assistant `index` (0 Claude
// Desktop, 1 Codex); the outcome becomes the page's message.
void run_assistant_setup(Session& session, std::uint8_t index, bool setup,
                         gui::Context<Session>& cx);
// Puts the settings for other assistants on the clipboard.
void copy_assistant_settings(gui::App& app);
// Withdraws the session's allowance to change without asking.
void ask_every_time(gui::App& app);

// Whether this program runs from inside the system's temporary folder.
bool runs_from_temporary_place();
// The entry written into the assistants' settings: "zorv-photo" and this program; none when
// the program's path is unknown.
std::optional<photo_app::ai::BridgeEntry> bridge_entry();
// The clipboard text of Copy Settings for `entry`.
std::string assistant_settings_text(const photo_app::ai::BridgeEntry& entry);
// `text` quoted for a POSIX shell: in single quotes, a quote as '\''.
std::string shell_quote(std::string_view text);

// One Set Up, Update or Remove button ("ai-setup-<key>-true" / "-false").
gui::AnyElement ai_setup_row(gui::WeakEntity<Session> session, std::string_view key,
                             std::uint8_t index, gui::SharedString label, bool setup,
                             bool emphasis);

}  // namespace shell::ai::page
