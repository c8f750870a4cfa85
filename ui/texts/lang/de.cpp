// The German interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

constexpr UiTexts ui_de{
    .ok = "OK",
    .cancel = "Abbrechen",
    .close = "Schließen",
    .menu = "Menü",
};

constexpr ShellTexts shell_de{
    .ui = ui_de,
};

constexpr Texts texts_de{
    .shell = shell_de,
};

constexpr ComponentTexts components_de{
    .step_counter = "Schritt {current} von {total}",
    .next = "Weiter",
    .back = "Zurück",
    .done = "Fertig",
    .skip_tour = "Tour überspringen",
    .also_called = "Auch genannt: {name}",
    .undo = "Rückgängig",
    .dismiss = "Schließen",
    .reset = "Zurücksetzen",
    .close_guide = "Anleitung schließen",
    .typed_value_hint = "Zahl eingeben oder rechnen, etwa 12+4 oder 50%.",
    .more = "Mehr",
};

}  // namespace ui::texts::lang
