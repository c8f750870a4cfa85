/*
 * Keeps the light and dark colour texts and turns the current mode's texts into a table that views
 * can query by name in every frame. kDefaults is the one list of valid keys: the defaults, the key
 * list and the filters for overrides all come from it. Theme::change and Theme::set_colors both
 * run init, alter the global Theme, call rebuild and then refresh the windows. Theme::color reads
 * what rebuild left behind, so any change to the mode or to a config must be followed by a
 * rebuild.
 */
#include "gui/widgets/theme.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "gui/app.h"
#include "gui/widgets/init.h"
#include "gui/window.h"

namespace gui::widgets {
namespace {

// Holds views of string literals, which live as long as the program, so they can be handed out
// freely.
struct Entry {
  std::string_view key, light, dark;
};

// Neutral greys; the accent comes from the caller's overrides.
constexpr Entry kDefaults[] = {
    {"background", "#ffffff", "#18181b"},
    {"foreground", "#18181b", "#f4f4f5"},
    {"border", "#e4e4e7", "#3f3f46"},
    {"input.border", "#d4d4d8", "#3f3f46"},
    {"ring", "#71717a", "#a1a1aa"},
    {"caret", "#18181b", "#f4f4f5"},
    {"selection.background", "#3b82f64d", "#3b82f659"},
    {"overlay", "#00000066", "#00000099"},
    {"scrollbar.thumb", "#a1a1aa99", "#71717a99"},
    {"muted.background", "#f4f4f5", "#27272a"},
    {"muted.foreground", "#71717a", "#a1a1aa"},
    {"accent.background", "#f4f4f5", "#27272a"},
    {"accent.foreground", "#18181b", "#f4f4f5"},
    {"secondary.background", "#f4f4f5", "#27272a"},
    {"secondary.foreground", "#18181b", "#f4f4f5"},
    {"success.background", "#16a34a", "#22c55e"},
    {"success.foreground", "#ffffff", "#ffffff"},
    {"popover.background", "#ffffff", "#18181b"},
    {"popover.foreground", "#18181b", "#f4f4f5"},
    {"primary.background", "#18181b", "#f4f4f5"},
    {"primary.foreground", "#fafafa", "#18181b"},
    {"primary.hover.background", "#27272a", "#e4e4e7"},
    {"primary.active.background", "#3f3f46", "#d4d4d8"},
    {"danger.background", "#dc2626", "#b91c1c"},
    {"danger.foreground", "#ffffff", "#ffffff"},
    {"danger.hover.background", "#ef4444", "#dc2626"},
    {"danger.active.background", "#b91c1c", "#991b1b"},
    {"button.danger.background", "#dc2626", "#b91c1c"},
    {"button.danger.foreground", "#ffffff", "#ffffff"},
    {"button.danger.hover.background", "#ef4444", "#dc2626"},
    {"button.danger.active.background", "#b91c1c", "#991b1b"},
    {"title_bar.background", "#fafafa", "#27272a"},
    {"title_bar.border", "#e4e4e7", "#3f3f46"},
    {"sidebar.background", "#fafafa", "#27272a"},
    {"sidebar.border", "#e4e4e7", "#3f3f46"},
    {"sidebar.foreground", "#18181b", "#f4f4f5"},
    {"sidebar.accent.background", "#f4f4f5", "#3f3f46"},
};

// A linear scan is enough here, as it runs when colours are set and not when views look them up.
bool is_key(std::string_view key) {
  return std::any_of(std::begin(kDefaults), std::end(kDefaults),
                     [&](const Entry& e) { return e.key == key; });
}

// Fills in each key of the table, so a config that starts from here has no gaps.
ThemeConfig make_default(ThemeMode mode) {
  ThemeConfig c;
  c.mode = mode;
  c.name = mode == ThemeMode::Dark ? "Default Dark" : "Default Light";
  for (const auto& e : kDefaults)
    c.colors.emplace(std::string(e.key), std::string(mode == ThemeMode::Dark ? e.dark : e.light));
  return c;
}

}  // namespace

const std::vector<std::string_view>& theme_keys() {
  // Built once, on the first call, in the order of the table.
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> k;
    for (const auto& e : kDefaults) k.push_back(e.key);
    return k;
  }();
  return keys;
}

ThemeConfig& ThemeConfig::apply_overrides(
    const std::vector<std::pair<std::string_view, std::string_view>>& pairs) {
  for (const auto& [key, text] : pairs) {
    // Skipping leaves the earlier value: with border at #3f3f46, the pair {"border", "#12345"}
    // changes nothing.
    if (!is_key(key) || !Hsla::from_hex(text)) continue;
    // Adds the key when it is absent, so overrides can also be collected in an empty config and
    // merged later by set_colors.
    colors.insert_or_assign(std::string(key), std::string(text));
  }
  return *this;
}

ThemeConfig ThemeConfig::default_light() {
  return make_default(ThemeMode::Light);
}
ThemeConfig ThemeConfig::default_dark() {
  return make_default(ThemeMode::Dark);
}

// The table is built at once, so colours can be looked up before any change or set_colors.
Theme::Theme() : light_(ThemeConfig::default_light()), dark_(ThemeConfig::default_dark()) {
  rebuild();
}

const Theme& Theme::global(const App& app) {
  return app.global<Theme>();
}

namespace {

// The first slot to probe for `key`: its length and four of its bytes, which tell the theme's
// keys apart well enough ("primary.background" and "primary.foreground" differ in the middle),
// spread by a multiplicative hash.
std::size_t first_slot(std::string_view key) {
  std::uint64_t h = key.size();
  // An empty name has no bytes to read and hashes by its length of 0.
  if (!key.empty()) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(key[i]); };
    const std::size_t n = key.size();
    h = h * 31 + byte(0);
    h = h * 31 + byte(n / 3);
    // "primary.background" has 18 bytes, so this reads byte 9, an 'a'; in "primary.foreground" the
    // same byte is an 'o', which gives the two different hashes.
    h = h * 31 + byte(n / 2);
    h = h * 31 + byte(n - 1);
  }
  // The callers reduce the result modulo the slot count, which uses its low bits. The shift brings
  // down the upper half of the product, where the bits of h are better mixed.
  return static_cast<std::size_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
}

// Every theme key fits with room to spare, so a probe soon meets a free slot.
static_assert(std::size(kDefaults) * 2 < 128);

}  // namespace

Hsla Theme::color(std::string_view key) const {
  // Probes slot after slot, wrapping round at the end. The loop has no bound of its own: it ends
  // because rebuild leaves at least one slot free.
  for (std::size_t i = first_slot(key);; ++i) {
    const std::uint8_t slot = slots_[i % kSlots];
    // rebuild would have put the key in this free slot at the latest, so the key is not in the
    // table.
    if (slot == 0) return transparent_black();
    const KeyColor& e = entries_[slot - 1];
    // Different names can share a slot, so only the full comparison decides.
    if (e.key == key) return e.color;
  }
}

void Theme::rebuild() {
  entries_.clear();
  // Cleared along with the entries, since a leftover slot would point at an entry that is gone or
  // belongs to another key.
  slots_.fill(0);
  for (const auto& [key, text] : config(mode_).colors) {
    std::optional<Hsla> c = Hsla::from_hex(text);
    // A config holds theme keys only (set_colors and the defaults see to it); the table keeps
    // a free slot whatever it is given.
    if (!c || entries_.size() + 1 >= kSlots) continue;
    std::size_t i = first_slot(key);
    while (slots_[i % kSlots] != 0) ++i;
    entries_.push_back({key, *c});
    // Taken after the push, so the size is the new entry's index + 1: the first entry is stored as
    // 1, and 0 stays free to mean an empty slot. With at most 127 entries the number fits a byte.
    slots_[i % kSlots] = static_cast<std::uint8_t>(entries_.size());
  }
  // Must come after the loop, because both lookups go through the table just filled.
  foreground_ = color("foreground");
  muted_foreground_ = color("muted.foreground");
}

void Theme::change(ThemeMode mode, Window* window, App& app) {
  // Makes sure the global Theme exists before it is updated.
  init(app);
  app.update_global<Theme>([&](Theme& t, App&) {
    t.mode_ = mode;
    t.rebuild();
  });
  app.refresh_windows();
  if (window) window->refresh();
}

void Theme::set_colors(ThemeMode mode, const ThemeConfig& config, App& app) {
  init(app);
  app.update_global<Theme>([&](Theme& t, App&) {
    // Starts from the defaults and not from the mode's present colours, so what an earlier call
    // set is dropped. The mode comes from the argument; config.mode is not read.
    ThemeConfig merged = make_default(mode);
    merged.name = config.name.empty() ? merged.name : config.name;
    for (const auto& [key, text] : config.colors) {
      // The colour map is a public member and may have been filled without apply_overrides, so the
      // entries are checked again here.
      if (is_key(key) && Hsla::from_hex(text)) merged.colors.insert_or_assign(key, text);
    }
    (mode == ThemeMode::Dark ? t.dark_ : t.light_) = std::move(merged);
    // Rebuilds from the current mode, so setting the other mode's colours leaves the visible ones
    // as they were.
    t.rebuild();
  });
  app.refresh_windows();
}

}  // namespace gui::widgets
