// The inspector's "Show on a map": a photo's place on a web map page in the user's browser.
// The page's address is the build's ZV_WEB_MAP_BASE; positions come from photos (outside
// input), so only finite, in-range numbers open anything, and the address is built from the
// numbers themselves, never from text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gui {
class App;
}

namespace photo_app::editor {

// The base address built in (the CMake cache entry ZV_WEB_MAP_BASE).
std::string_view web_map_base();

// An https address with a host and without a query, a fragment, spaces or control
// characters.
bool web_map_base_usable(std::string_view base);

// `base` followed by "?mlat=LAT&mlon=LON#map=16/LAT/LON", each number the shortest decimal
// that reads back as the same double; none for an unusable base, a number that is not finite,
// |lat| > 90 or |lon| > 180.
std::optional<std::string> web_map_address(double lat, double lon, std::string_view base);

// Opens the place in the user's browser or maps application (the platform's open-URL); does
// nothing when web_map_address gives none.
void open_web_map(gui::App& app, double lat, double lon, std::string_view base = web_map_base());

}  // namespace photo_app::editor
