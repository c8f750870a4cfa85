// Actions of a photo-like app for the tests. Every test file that handles or dispatches
// them includes this header, so their registrars are linked wherever they are used.
#pragma once

#include <cstdint>
#include <string>

#include "base/json/value.h"
#include "gui/action.h"

namespace photo {

struct Rate {
  std::uint8_t value = 0;
  auto operator<=>(const Rate&) const = default;
  // {"value": 0..5}.
  static base::Result<Rate, std::string> from_json(const base::json::Value& v) {
    const base::json::Value* n = v.is_object() ? v.as_object().find("value") : nullptr;
    auto value = n ? base::json::integer_as<std::uint8_t>(*n) : std::nullopt;
    if (!value || *value > 5) return base::fail(std::string("a rating is 0 to 5"));
    return Rate{*value};
  }
};
struct Undo {};
struct NextPhoto {};
struct Open {};
struct Save {};
struct Find {};

}  // namespace photo

GUI_ACTION(photo, Rate, "Sets the rating of the selected photos.", {"photo::SetRating"});
GUI_ACTION(photo, Undo);
GUI_ACTION(photo, NextPhoto);
GUI_ACTION(photo, Open);
GUI_ACTION(photo, Save);
GUI_ACTION(photo, Find);
