// The Hungarian interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

constexpr UiTexts ui_hu{
    .ok = "OK",
    .cancel = "Mégse",
    .close = "Bezárás",
    .menu = "Menü",
};

constexpr ShellTexts shell_hu{
    .ui = ui_hu,
};

constexpr Texts texts_hu{
    .shell = shell_hu,
};

constexpr ComponentTexts components_hu{
    .step_counter = "Lépés: {current}/{total}",
    .next = "Tovább",
    .back = "Vissza",
    .done = "Kész",
    .skip_tour = "Bemutató kihagyása",
    .also_called = "Más néven: {name}",
    .undo = "Visszavonás",
    .dismiss = "Elvetés",
    .reset = "Visszaállítás",
    .close_guide = "Útmutató bezárása",
    .typed_value_hint = "Írjon be egy számot vagy műveletet, például 12+4 vagy 50%.",
    .more = "Továbbiak",
};

}  // namespace ui::texts::lang
