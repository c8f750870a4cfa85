/*
 * Holds the title bar and slideshow bar texts as one constant table per language and publishes
 * them through an array of pointers. A lookup goes from the current language index to a pointer in
 * that array and from there to a field, so the array's order is what ties a language to its table.
 * The fields are views of string literals, which live as long as the program, so callers may keep
 * them. Placeholders such as {step} and {n} stand in the texts unfilled, and whoever shows a text
 * has to replace them.
 */
#include "app/window/window_texts.h"

namespace photo_app::window {

namespace {

// Designated initializers must follow the field order of WindowTexts, and a field left out would
// compile to an empty text. A new field therefore needs a line in all seven tables. With the step
// label "Crop", undo_step reads "Undo Crop".
constexpr WindowTexts en{
    .undo_step = "Undo {step}",
    .redo_step = "Redo {step}",
    .photo_count = "Photos: {n}",
    .library_tip = "Browse, rate and find your photos.",
    .edit_tip = "Light, colour, detail, crop and fixes for the selected photo.",
    .map_tip = "Shows where the photos in view were taken, for those that know it.",
    .slideshow_tip = "Shows the photos one after another, full size and with your edits.",
    .mode_tip = "Simple shows the tools most people need. Advanced shows every tool and panel.",
    .help = "Help",
    .export_label = "Export",
    .export_tip =
        "Saves the selected photos with their edits as new files. The originals stay "
        "unchanged.",
    .show_captions = "Show title and caption",
    .each_photo = "Each photo",
};

// The placeholder comes first here, so "Crop" gives "Crop widerrufen". Code that shows a step must
// replace {step} where it stands and can't append the label to a fixed prefix. The texts address
// the user formally ("Ihren").
constexpr WindowTexts de{
    .undo_step = "{step} widerrufen",
    .redo_step = "{step} wiederholen",
    .photo_count = "Fotos: {n}",
    .library_tip = "Fotos durchsehen, bewerten und finden.",
    .edit_tip = "Licht, Farbe, Details, Zuschnitt und Korrekturen für das gewählte Foto.",
    .map_tip = "Zeigt, wo die sichtbaren Fotos aufgenommen wurden, soweit sie es wissen.",
    .slideshow_tip = "Zeigt die Fotos nacheinander, in voller Größe und mit Ihren Bearbeitungen.",
    .mode_tip =
        "Einfach zeigt die Werkzeuge, die die meisten brauchen. Erweitert zeigt alle "
        "Werkzeuge und Bereiche.",
    .help = "Hilfe",
    .export_label = "Exportieren",
    .export_tip =
        "Speichert die gewählten Fotos mit ihren Bearbeitungen als neue Dateien. Die "
        "Originale bleiben unverändert.",
    .show_captions = "Titel und Bildunterschrift zeigen",
    .each_photo = "Jedes Foto",
};

// French sets a space before the colon in photo_count, so the punctuation belongs to the
// translation and not to the caller. The curly apostrophes and accented letters take several bytes
// in UTF-8, so a text's size() is larger than its number of characters.
constexpr WindowTexts fr{
    .undo_step = "Annuler {step}",
    .redo_step = "Rétablir {step}",
    .photo_count = "Photos : {n}",
    .library_tip = "Parcourez, notez et retrouvez vos photos.",
    .edit_tip = "Lumière, couleur, détail, recadrage et corrections de la photo choisie.",
    .map_tip = "Montre où les photos affichées ont été prises, pour celles qui le savent.",
    .slideshow_tip = "Montre les photos l’une après l’autre, en grand et avec vos retouches.",
    .mode_tip =
        "Simple montre les outils dont la plupart ont besoin. Avancé montre tous les "
        "outils et panneaux.",
    .help = "Aide",
    .export_label = "Exporter",
    .export_tip =
        "Enregistre les photos choisies avec leurs retouches dans de nouveaux "
        "fichiers. Les originaux restent intacts.",
    .show_captions = "Afficher le titre et la légende",
    .each_photo = "Chaque photo",
};

// The user is addressed informally here ("tus fotos"), unlike in the German and French tables; new
// texts should keep the form their table uses. mode_tip quotes the mode names Sencillo and
// Avanzado, which the menus take from ui::texts, so a renamed mode has to be changed in both
// places.
constexpr WindowTexts es{
    .undo_step = "Deshacer {step}",
    .redo_step = "Rehacer {step}",
    .photo_count = "Fotos: {n}",
    .library_tip = "Explora, valora y encuentra tus fotos.",
    .edit_tip = "Luz, color, detalle, recorte y arreglos para la foto elegida.",
    .map_tip = "Muestra dónde se tomaron las fotos visibles, las que lo saben.",
    .slideshow_tip = "Muestra las fotos una tras otra, a tamaño completo y con tus ediciones.",
    .mode_tip =
        "Sencillo muestra las herramientas que casi todos necesitan. Avanzado muestra "
        "todas las herramientas y paneles.",
    .help = "Ayuda",
    .export_label = "Exportar",
    .export_tip =
        "Guarda las fotos elegidas con sus ediciones como archivos nuevos. Los "
        "originales no cambian.",
    .show_captions = "Mostrar título y pie de foto",
    .each_photo = "Cada foto",
};

// As in German, {step} leads both texts: "Crop" gives "Crop visszavonása". The label goes in
// unchanged, with no case ending attached to it, so any label fits.
constexpr WindowTexts hu{
    .undo_step = "{step} visszavonása",
    .redo_step = "{step} újra",
    .photo_count = "Fotók: {n}",
    .library_tip = "Böngészd, értékeld és keresd meg a fotóidat.",
    .edit_tip = "Fény, szín, részletek, vágás és javítások a kijelölt fotóhoz.",
    .map_tip = "Megmutatja, hol készültek a látható fotók, amelyek ezt tudják.",
    .slideshow_tip = "Egymás után mutatja a fotókat, teljes méretben, a szerkesztéseiddel.",
    .mode_tip =
        "Az Egyszerű a legtöbbeknek kellő eszközöket mutatja. A Haladó minden eszközt és "
        "panelt.",
    .help = "Súgó",
    .export_label = "Exportálás",
    .export_tip =
        "A kijelölt fotókat a szerkesztéseikkel új fájlokba menti. Az eredetik nem "
        "változnak.",
    .show_captions = "Cím és képaláírás mutatása",
    .each_photo = "Minden fotó",
};

// Slovak nouns change with the count (1 fotka, 3 fotky, 5 fotiek). The form "Fotky: {n}" keeps the
// noun apart from the number, so one text serves every count and no plural rule is needed.
constexpr WindowTexts sk{
    .undo_step = "Vrátiť {step}",
    .redo_step = "Znova {step}",
    .photo_count = "Fotky: {n}",
    .library_tip = "Prezerajte, hodnoťte a hľadajte svoje fotky.",
    .edit_tip = "Svetlo, farba, detaily, orez a opravy pre vybranú fotku.",
    .map_tip = "Ukazuje, kde vznikli zobrazené fotky, ktoré to vedia.",
    .slideshow_tip = "Ukazuje fotky jednu po druhej, v plnej veľkosti a s vašimi úpravami.",
    .mode_tip =
        "Jednoduchý režim ukazuje nástroje, ktoré potrebuje väčšina. Pokročilý ukazuje "
        "všetky nástroje a panely.",
    .help = "Pomocník",
    .export_label = "Exportovať",
    .export_tip = "Uloží vybrané fotky s úpravami ako nové súbory. Originály zostanú nezmenené.",
    .show_captions = "Zobraziť názov a popis",
    .each_photo = "Každá fotka",
};

// The label and colon help here too: in a sentence Romanian would need "de" from 20 on (3
// fotografii, 20 de fotografii), while "Fotografii: 20" stays correct.
constexpr WindowTexts ro{
    .undo_step = "Anulează {step}",
    .redo_step = "Refă {step}",
    .photo_count = "Fotografii: {n}",
    .library_tip = "Răsfoiește, notează și găsește-ți fotografiile.",
    .edit_tip = "Lumină, culoare, detalii, decupare și corecturi pentru fotografia aleasă.",
    .map_tip = "Arată unde au fost făcute fotografiile vizibile, cele care știu asta.",
    .slideshow_tip = "Arată fotografiile una după alta, la mărime întreagă și cu editările tale.",
    .mode_tip =
        "Simplu arată uneltele de care au nevoie cei mai mulți. Avansat arată toate "
        "uneltele și panourile.",
    .help = "Ajutor",
    .export_label = "Exportă",
    .export_tip =
        "Salvează fotografiile alese cu editările lor ca fișiere noi. Originalele "
        "rămân neschimbate.",
    .show_captions = "Arată titlul și descrierea",
    .each_photo = "Fiecare fotografie",
};

}  // namespace

// The order must be that of ui::texts::current_index(), since window_texts() indexes with it
// directly; swapping two entries would show the wrong language without any error. If
// kLanguageCount grows and no table is added, the last entry becomes a null pointer that
// window_texts() would dereference, while too many entries fail to compile. The header's extern
// declaration gives this const array external linkage.
const std::array<const WindowTexts*, ui::texts::kLanguageCount> WINDOW_TEXTS{&en, &de, &fr, &es,
                                                                             &hu, &sk, &ro};

}  // namespace photo_app::window
