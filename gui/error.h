// The errors of the gui layer and its result type.
#pragma once

#include <string_view>

#include "base/result.h"

namespace gui {

enum class Error {
  EntityReleased,
  WindowNotFound,
  NoCurrentWindow,
  AppReleased,
  AppQuitting,
  InvalidImage,
  InvalidPath,
};

std::string_view message(Error e);

template <class T>
using Result = base::Result<T, Error>;

}  // namespace gui
