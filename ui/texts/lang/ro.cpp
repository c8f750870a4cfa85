// The Romanian interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

// Builds the Romanian records from small to large: ui_ro goes into shell_ro, and that into
// texts_ro, so this order matters. The extern declarations in languages.h give these constants
// external linkage.
constexpr UiTexts ui_ro{
    .ok = "OK",
    .cancel = "Anulare",
    .close = "Închidere",
    .menu = "Meniu",
};

constexpr ShellTexts shell_ro{
    .ui = ui_ro,
};

constexpr Texts texts_ro{
    .shell = shell_ro,
};

// Keep {current}, {total} and {name} untranslated; step 2 of 5 reads "Pasul 2 din 5".
constexpr ComponentTexts components_ro{
    .step_counter = "Pasul {current} din {total}",
    .next = "Înainte",
    .back = "Înapoi",
    .done = "Gata",
    .skip_tour = "Sari peste tur",
    .also_called = "Numit și: {name}",
    .undo = "Anulează",
    .dismiss = "Închide",
    .reset = "Resetează",
    .close_guide = "Închide ghidul",
    .typed_value_hint = "Scrie un număr sau un calcul, de exemplu 12+4 sau 50%.",
    .more = "Mai multe",
};

}  // namespace ui::texts::lang
