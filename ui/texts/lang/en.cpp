// The English interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

constexpr UiTexts ui_en{
    .ok = "OK",
    .cancel = "Cancel",
    .close = "Close",
    .menu = "Menu",
};

constexpr ShellTexts shell_en{
    .ui = ui_en,
};

// The library's English record stays with the library, whose tests read it.
const Texts texts_en{
    .shell = shell_en,
    .library = photo_app::library::english_texts(),
};

constexpr ComponentTexts components_en{
    .step_counter = "Step {current} of {total}",
    .next = "Next",
    .back = "Back",
    .done = "Done",
    .skip_tour = "Skip tour",
    .also_called = "Also called: {name}",
    .undo = "Undo",
    .dismiss = "Dismiss",
    .reset = "Reset",
    .close_guide = "Close the guide",
    .typed_value_hint = "Type a number, or a sum such as 12+4 or 50%.",
    .more = "More",
};

}  // namespace ui::texts::lang
