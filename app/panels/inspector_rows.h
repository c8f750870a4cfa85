// The texts of the inspector's information rows, made from a photo's stored values: the
// capture time, the file size, the pixel size and the place. Pure functions of their inputs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace photo_app::editor::panels {

// "5 Jul 2023, 14:03" from "2023-07-05T14:03:09": the day without leading zeros, the month's
// name from `month_names` (comma-separated, January first; an unknown month number shows its
// two characters), the year and "HH:MM". A text shorter than 16 bytes, or one whose fields
// would cut a UTF-8 character, is returned as stored.
std::string format_capture_time(std::string_view taken, std::string_view month_names);

// Decimal units: "1.2 GB" above 999,999,999 bytes, "1.2 MB" above 999,999, else whole
// kilobytes and at least 1 ("1 KB" for an empty file).
std::string format_file_size(std::uint64_t bytes);

// "6000 × 4000 px, 24.0 MP".
std::string format_pixel_size(std::uint32_t width, std::uint32_t height);

// "48.85840, 2.29450".
std::string format_place(double lat, double lon);

}  // namespace photo_app::editor::panels
