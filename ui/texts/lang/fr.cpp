// The French interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

constexpr UiTexts ui_fr{
    .ok = "OK",
    .cancel = "Annuler",
    .close = "Fermer",
    .menu = "Menu",
};

constexpr ShellTexts shell_fr{
    .ui = ui_fr,
};

constexpr Texts texts_fr{
    .shell = shell_fr,
};

constexpr ComponentTexts components_fr{
    .step_counter = "Étape {current} sur {total}",
    .next = "Suivant",
    .back = "Retour",
    .done = "Terminé",
    .skip_tour = "Passer la visite",
    .also_called = "Aussi appelé : {name}",
    .undo = "Annuler l'action",
    .dismiss = "Ignorer",
    .reset = "Réinitialiser",
    .close_guide = "Fermer le guide",
    .typed_value_hint = "Tapez un nombre ou un calcul, comme 12+4 ou 50%.",
    .more = "Plus",
};

}  // namespace ui::texts::lang
