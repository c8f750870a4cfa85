/*
 * Keeps one mutex-guarded list of action records that add_action fills and the lookups read.
 * Lookups return copies, so callers hold neither the lock nor a pointer into the growing vector.
 * build_action goes through find_action and hands the JSON to that entry's builder.
 */
#include "gui/action.h"

#include <algorithm>
#include <mutex>

namespace gui {

namespace {

// Filled by static constructors, so it must exist before the first of them runs.
struct Registry {
  std::mutex mutex;
  std::vector<ActionInfo> actions;
};

Registry& registry() {
  // Built on the first call, whichever translation unit's registrar makes it.
  static Registry r;
  return r;
}

}  // namespace

namespace detail {

void add_action(ActionInfo info) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const ActionInfo& a : r.actions) {
    // The first registration of a name wins; a later one is dropped silently.
    if (a.name == info.name) return;
  }
  r.actions.push_back(std::move(info));
}

}  // namespace detail

std::vector<ActionInfo> registered_actions() {
  Registry& r = registry();
  std::vector<ActionInfo> out;
  {
    std::lock_guard lock(r.mutex);
    out = r.actions;
  }
  std::sort(out.begin(), out.end(),
            [](const ActionInfo& a, const ActionInfo& b) { return a.name < b.name; });
  return out;
}

std::optional<ActionInfo> find_action(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const ActionInfo& a : r.actions) {
    if (a.name == name) return a;
  }
  // A second pass, so an exact name beats an equal alias registered earlier.
  for (const ActionInfo& a : r.actions) {
    if (std::find(a.aliases.begin(), a.aliases.end(), name) != a.aliases.end()) return a;
  }
  return std::nullopt;
}

base::Result<BoxedAction, std::string> build_action(std::string_view name,
                                                    const base::json::Value& data) {
  auto info = find_action(name);
  if (!info) return base::fail("no action named \"" + std::string(name) + "\"");
  // The lock is already released here, so a builder may itself use the registry.
  return info->build(data);
}

}  // namespace gui
