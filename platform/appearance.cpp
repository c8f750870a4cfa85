/*
 * Reads desktop preferences from three independent sources: the settings portal over D-Bus,
 * GSettings, and environment variables. color_scheme asks the portal once and blocks until it
 * answers or the timeout passes, while ColorSchemeWatch subscribes to later changes; both decode
 * the value with scheme_of. The watch does not report the current scheme when created, so a caller
 * that needs it also calls color_scheme. The language functions pass each locale through
 * language_tag and keep the order of preference.
 */
#include "platform/appearance.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/session_bus.h"

namespace platform {

namespace {

// The portal answers at once when it runs; a session without one must not stall start-up.
constexpr int portal_timeout_ms = 1000;
constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance_namespace = "org.freedesktop.appearance";

// Older portals wrap the value in a second variant.
ColorScheme scheme_of(GVariant* value) {
  GVariant* v = g_variant_ref(value);
  while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    // The inner value is taken before the outer one is released, so v holds exactly one reference
    // on each round.
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  ColorScheme out = ColorScheme::NoPreference;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) {
    switch (g_variant_get_uint32(v)) {
      case 1:
        out = ColorScheme::PreferDark;
        break;
      case 2:
        out = ColorScheme::PreferLight;
        break;
      default:
        break;
    }
  }
  g_variant_unref(v);
  return out;
}

// "de_DE.UTF-8@euro" -> "de-DE"; empty for the C locale and for nothing.
std::string language_tag(std::string_view locale) {
  // Cutting comes before the comparison, so "C.UTF-8" becomes "C" and is dropped as well.
  std::size_t cut = locale.find_first_of(".@");
  if (cut != std::string_view::npos) locale = locale.substr(0, cut);
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  std::string out(locale);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

}  // namespace

ColorScheme color_scheme() {
  GDBusConnection* bus = detail::session_bus();
  if (!bus) return ColorScheme::NoPreference;
  detail::ErrorGuard e;
  // The expected type "(v)" makes GLib fail the call on a reply of another shape, so the unpacking
  // below can rely on it.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, portal_name, portal_path, settings_interface, "Read",
      g_variant_new("(ss)", appearance_namespace, "color-scheme"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, portal_timeout_ms, nullptr, &e.error);
  if (!reply) return ColorScheme::NoPreference;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  ColorScheme out = scheme_of(value);
  g_variant_unref(value);
  g_variant_unref(reply);
  return out;
}

// Lives on the heap because its address is handed to GLib as the callback's data and must stay the
// same while subscribed.
struct ColorSchemeWatch::Impl {
  std::function<void(ColorScheme)> on_change;
  GDBusConnection* bus = nullptr;
  guint subscription = 0;

  static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* params, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    // g_variant_get needs a matching type, so a signal of another shape is ignored before
    // unpacking.
    if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(ssv)"))) return;
    const gchar* ns = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    // "&s" borrows strings that belong to params and are not freed here; "v" gives a new
    // reference, which is released below.
    g_variant_get(params, "(&s&sv)", &ns, &key, &value);
    if (std::string_view(ns) == appearance_namespace && std::string_view(key) == "color-scheme") {
      self->on_change(scheme_of(value));
    }
    g_variant_unref(value);
  }
};

ColorSchemeWatch::ColorSchemeWatch(std::function<void(ColorScheme)> on_change)
    : impl_(std::make_unique<Impl>()) {
  impl_->on_change = std::move(on_change);
  impl_->bus = detail::session_bus();
  if (!impl_->bus) return;
  // on_change is already set at this point, so a signal finds it ready. The namespace is passed as
  // the match on the first argument, which keeps other settings' signals away.
  impl_->subscription = g_dbus_connection_signal_subscribe(
      impl_->bus, portal_name, settings_interface, "SettingChanged", portal_path,
      appearance_namespace, G_DBUS_SIGNAL_FLAGS_NONE, &Impl::on_signal, impl_.get(), nullptr);
}

ColorSchemeWatch::~ColorSchemeWatch() {
  // Runs before impl_ is destroyed, since the subscription holds a pointer to it.
  if (impl_->bus && impl_->subscription)
    g_dbus_connection_signal_unsubscribe(impl_->bus, impl_->subscription);
}

bool ColorSchemeWatch::is_watching() const {
  // GLib's subscription ids are never 0, so 0 stands for none. True means subscribed, not that a
  // portal is running.
  return impl_->subscription != 0;
}

bool animations_enabled() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return true;
  // GSettings aborts the program when asked for a schema or key that is not installed, so both are
  // looked up before the value is read.
  GSettingsSchema* schema =
      g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (!schema) return true;
  bool on = true;
  if (g_settings_schema_has_key(schema, "enable-animations")) {
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    on = g_settings_get_boolean(settings, "enable-animations");
    g_object_unref(settings);
  }
  g_settings_schema_unref(schema);
  return on;
}

std::vector<std::string> preferred_languages_from(
    const std::function<const char*(const char*)>& getenv) {
  std::vector<std::string> out;
  auto add = [&](std::string_view locale) {
    std::string tag = language_tag(locale);
    if (!tag.empty() && std::find(out.begin(), out.end(), tag) == out.end())
      out.push_back(std::move(tag));
  };
  // LANGUAGE's list first, then the locale in effect for messages: the first of these set.
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = getenv(name);
    // An empty variable counts as unset. LC_ALL set to "C" does end the search, though: LANG is
    // then not looked at, and "C" itself adds no tag.
    if (v && *v) {
      locale = v;
      break;
    }
  }
  const char* list = getenv("LANGUAGE");
  if (list && *list) {
    std::string_view rest = list;
    // LANGUAGE "de:en" with LANG "de_DE.UTF-8" gives "de", "en", "de-DE". Empty pieces, as in
    // "de::en", yield no tag.
    while (!rest.empty()) {
      std::size_t colon = rest.find(':');
      add(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest = rest.substr(colon + 1);
    }
  }
  add(locale);
  return out;
}

std::vector<std::string> preferred_languages() {
  return preferred_languages_from([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
