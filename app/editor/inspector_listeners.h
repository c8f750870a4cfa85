// The listeners of the inspector's marks and buttons: its stars, colour-label dots and their
// tooltips, flag buttons, keyword chips' remove buttons and quick fixes. Each is made while the
// inspector renders, holds a weak handle of the Editor and the values of that render, and runs
// its command as one update of the Editor on the inspector's targets (the selection, else the
// current photo); with the Editor gone it does nothing. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "catalog/photos.h"
#include "gui/div.h"
#include "library/quick_fixes.h"
#include "ui/component.h"

namespace photo_app::editor {

// A star of "info-stars": the rating becomes 0 when `star` equals the rating the inspector
// showed (`shown`), else `star` ("Stars: {n}"). The click goes no further than the star.
gui::Div::ClickFn on_inspector_star_click(gui::WeakEntity<Editor> editor, std::uint8_t shown,
                                          std::uint8_t star);

// A colour-label dot "label-<name>": the targets take the label 0 (none) to 5 ("Colour label").
gui::Div::ClickFn on_label_click(gui::WeakEntity<Editor> editor, std::uint8_t label);

// The tooltip of a colour-label dot: the label's name alone ("No colour", "Red", ...).
gui::AnyView label_button_tooltip(std::uint8_t label, gui::App& app);

// A flag button "flag-<key>": the targets take the flag ("Picked", "Marked not used",
// "Flag cleared").
ui::ClickHandler on_flag_click(gui::WeakEntity<Editor> editor, catalog::Flag flag);

// The keywords one render of the inspector shows as chips and as suggestions, held once by
// every chip's listener, which keeps only the block and its keyword's place in it.
struct KeywordChips {
  gui::WeakEntity<Editor> editor;
  std::vector<std::string> keywords;
  std::vector<std::string> suggestions;
};

// The remove button of the chip of `chips->keywords[index]`: the keyword leaves every target,
// letter case ignored ("Keywords").
gui::Div::ClickFn on_keyword_remove_click(std::shared_ptr<const KeywordChips> chips,
                                          std::size_t index);

// The suggestion chip of `chips->suggestions[index]`: the keyword goes to every target, as
// on_keywords_edit with it.
gui::Div::ClickFn on_keyword_suggestion_click(std::shared_ptr<const KeywordChips> chips,
                                              std::size_t index);

// A quick-fix button: the fix on every target, the button's text as the history label.
ui::WindowAction on_quick_fix_click(gui::WeakEntity<Editor> editor, library::QuickFix fix,
                                    std::string label);

}  // namespace photo_app::editor
