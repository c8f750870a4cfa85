// The texts of the album name sheet that no other view shows: the rename title, the two
// descriptions and the two placeholders. One record per language, in language order; the
// sheets' other texts (titles, buttons, the toggle) are the interface texts they share.
#pragma once

#include <string_view>

namespace photo_app::editor::sheets {

struct AlbumSheetTexts {
  std::string_view rename_album;       // "Rename album"
  std::string_view album_about;        // "An album groups photos from any folder. ..."
  std::string_view smart_album_about;  // "A smart album fills itself with every photo ..."
  std::string_view album_placeholder;  // "Album name, such as Best of summer"
  std::string_view smart_placeholder;  // "Name, such as Four stars and up"
};

// The record of the current interface language.
const AlbumSheetTexts& album_sheet_texts();

}  // namespace photo_app::editor::sheets
