#include "library/history.h"

namespace photo_app::library {

void record_history(EditorState& /*editor*/, LibraryHost& /*host*/) {
  // Change groups do not exist yet: no edit operation records one, so none is ever open.
}

}  // namespace photo_app::library
