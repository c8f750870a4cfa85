/*
 * Turns a latitude and longitude into the address of a web map page and hands it to the platform
 * to open. open_web_map relies on web_map_address for all checks of the base and the numbers, so
 * refused input ends without any call to the app.
 */
#include "app/views/map/web_map.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "gui/app.h"

#ifndef ZV_WEB_MAP_BASE
#error "ZV_WEB_MAP_BASE is defined by the build (app/views/map/CMakeLists.txt)"
#endif

namespace photo_app::editor {

namespace {

// The shortest form of a double takes at most 24 characters, so the buffer suffices and the error
// code needs no test. to_chars ignores the locale, so the decimal separator is a point everywhere.
void append_number(std::string& out, double v) {
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, r.ptr);
}

}  // namespace

std::string_view web_map_base() {
  return ZV_WEB_MAP_BASE;
}

bool web_map_base_usable(std::string_view base) {
  constexpr std::string_view scheme = "https://";
  if (!base.starts_with(scheme) || base.size() == scheme.size()) return false;
  const char host = base[scheme.size()];
  if (host == '/' || host == '?' || host == '#') return false;
  for (unsigned char c : base) {
    if (c <= 0x20 || c == 0x7f || c == '?' || c == '#' || c == '"' || c == '\\') return false;
  }
  return true;
}

std::optional<std::string> web_map_address(double lat, double lon, std::string_view base) {
  if (!web_map_base_usable(base) || !std::isfinite(lat) || !std::isfinite(lon) ||
      std::abs(lat) > 90 || std::abs(lon) > 180) {
    return std::nullopt;
  }
  std::string out(base);
  out += "?mlat=";
  append_number(out, lat);
  out += "&mlon=";
  append_number(out, lon);
  out += "#map=16/";
  append_number(out, lat);
  out += '/';
  append_number(out, lon);
  return out;
}

void open_web_map(gui::App& app, double lat, double lon, std::string_view base) {
  if (std::optional<std::string> address = web_map_address(lat, lon, base)) app.open_url(*address);
}

}  // namespace photo_app::editor
