// The Spanish interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

// Builds the Spanish texts from the buttons up through the shell to the full set, with component
// texts apart; instructions use the tú form ("Escribe").
constexpr UiTexts ui_es{
    .ok = "Aceptar",
    .cancel = "Cancelar",
    .close = "Cerrar",
    .menu = "Menú",
};

constexpr ShellTexts shell_es{
    .ui = ui_es,
};

// The library member isn't named, so it gets the default its own declaration or type gives.
constexpr Texts texts_es{
    .shell = shell_es,
};

constexpr ComponentTexts components_es{
    .step_counter = "Paso {current} de {total}",
    .next = "Siguiente",
    .back = "Atrás",
    .done = "Listo",
    .skip_tour = "Saltar el recorrido",
    .also_called = "También llamado: {name}",
    .undo = "Deshacer",
    .dismiss = "Descartar",
    .reset = "Restablecer",
    .close_guide = "Cerrar la guía",
    .typed_value_hint = "Escribe un número o una cuenta, como 12+4 o 50%.",
    .more = "Más",
};

}  // namespace ui::texts::lang
