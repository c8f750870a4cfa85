// What an element tells assistive technology: a role, a name and its states. Windows keep
// it per frame with their element records (the test tree); a bridge to the desktop's
// accessibility service would read the same values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gui {

enum class Role : std::uint8_t {
  Button,
  Slider,
  RadioGroup,
  RadioButton,
  MenuItem,
  TabList,
  Tab,
  Switch,
  Dialog
};

struct Accessibility {
  std::optional<Role> role;
  std::string label;
  std::string description;
  std::optional<bool> selected;
  std::optional<bool> checked;
  std::optional<bool> expanded;
  std::optional<std::string> value;
  // A range control's number, beside the text it shows for it ("4 %" for 4).
  std::optional<double> numeric_value;
  bool is_empty() const {
    return !role && label.empty() && description.empty() && !selected && !checked && !expanded &&
           !value && !numeric_value;
  }
  friend bool operator==(const Accessibility&, const Accessibility&) = default;
};

}  // namespace gui
