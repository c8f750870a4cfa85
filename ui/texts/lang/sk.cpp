// The Slovak interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

// Nests the Slovak records step by step, ui_sk into shell_sk and shell_sk into texts_sk, so keep
// each above the one that uses it. Members not named here take their defaults.
constexpr UiTexts ui_sk{
    .ok = "OK",
    .cancel = "Zrušiť",
    .close = "Zavrieť",
    .menu = "Ponuka",
};

constexpr ShellTexts shell_sk{
    .ui = ui_sk,
};

constexpr Texts texts_sk{
    .shell = shell_sk,
};

// The hint's examples are literal input: 12+4 stands for 16, so leave the signs untranslated.
constexpr ComponentTexts components_sk{
    .step_counter = "Krok {current} z {total}",
    .next = "Ďalej",
    .back = "Späť",
    .done = "Hotovo",
    .skip_tour = "Preskočiť prehliadku",
    .also_called = "Nazýva sa aj: {name}",
    .undo = "Vrátiť späť",
    .dismiss = "Zavrieť",
    .reset = "Obnoviť",
    .close_guide = "Zavrieť sprievodcu",
    .typed_value_hint = "Zadajte číslo alebo výpočet, napríklad 12+4 alebo 50%.",
    .more = "Viac",
};

}  // namespace ui::texts::lang
