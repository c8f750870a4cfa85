#include "settings/copy_groups.h"

#include <cmath>
#include <string>
#include <utility>

#include "settings/load.h"
#include "settings/write_json.h"

namespace settings {

using base::json::Array;
using base::json::Member;
using base::json::Object;
using base::json::Value;

namespace {

// Objects tagged by a "kind" member (mask areas) hold different members for different tags;
// blended member by member they would mix one kind's tag with the other's members, which no
// reader takes, and the mask would drop out of the photo. Such a pair switches whole.
bool same_kind_tag(const Object& a, const Object& b) {
  const Value* ka = a.find("kind");
  const Value* kb = b.find("kind");
  return ka == nullptr || kb == nullptr || *ka == *kb;
}

// The target's value tree with the keys of each listed group taken from the source's.
Settings copy_groups_into(const Object& from, Object into, std::span<const SettingsGroup> groups) {
  for (SettingsGroup g : groups) {
    for (std::string_view key : group_keys(g)) {
      // A present key keeps its place; only the value changes.
      if (const Value* v = from.find(key)) into.insert(std::string(key), *v);
    }
  }
  return load_settings_object(std::move(into));
}

}  // namespace

Settings copy_settings_groups(const Settings& source, const Settings& target,
                              std::span<const SettingsGroup> groups) {
  return copy_groups_into(settings_to_value(source), settings_to_value(target), groups);
}

Settings blend_look(const Settings& look, std::span<const SettingsGroup> look_groups,
                    const Settings& base, float strength) {
  // The base's tree serves both the copy of the look's groups and the blend.
  const Value a = settings_to_value(base);
  const Settings merged = copy_groups_into(settings_to_value(look), a.as_object(), look_groups);
  const Value b = settings_to_value(merged);
  // fmax/fmin pick the number over a NaN, so a NaN strength leaves the base as it is.
  const float t = std::fmin(std::fmax(strength, 0.0f), 1.0f);
  Value blended = blend_values(a, b, static_cast<double>(t));
  return load_settings_object(std::move(blended.as_object()));
}

Value blend_values(const Value& a, const Value& b, double t) {
  const double* fa = a.if_float();
  const double* fb = b.if_float();
  if (fa != nullptr && fb != nullptr) {
    const double r = *fa + t * (*fb - *fa);
    return std::isfinite(r) ? Value(r) : b;
  }
  const Array* aa = a.if_array();
  const Array* ab = b.if_array();
  if (aa != nullptr && ab != nullptr && aa->size() == ab->size()) {
    Array out;
    out.reserve(ab->size());
    for (std::size_t i = 0; i < ab->size(); ++i) out.push_back(blend_values((*aa)[i], (*ab)[i], t));
    return out;
  }
  const Object* oa = a.if_object();
  const Object* ob = b.if_object();
  if (oa != nullptr && ob != nullptr && same_kind_tag(*oa, *ob)) {
    Object out;
    out.reserve(ob->size());
    for (const Member& m : *ob) {
      const Value* other = oa->find(m.key);
      out.insert(m.key, other != nullptr ? blend_values(*other, m.value, t) : m.value);
    }
    return out;
  }
  return t < 0.5 ? a : b;
}

}  // namespace settings
