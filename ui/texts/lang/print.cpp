// The print sheet's texts in the seven languages, in language order.
#include "ui/texts/print_texts.h"

namespace ui::texts {
namespace {

// Holds the print sheet's wording once per language and hands it out through a single table of
// pointers. The records sit in an unnamed namespace, so other code reaches them through
// PRINT_TEXTS and not by name. They are compile-time constants, so reading them during start-up
// depends on no initialization order. Words in braces are places for numbers and keep the same
// spelling in each translation: with 12 photos on 3 pages, the filled English summary reads
// "Photos: 12, pages: 3".
constexpr PrintTexts print_en{
    .title = "Print",
    .paper = "Paper",
    .letter = "Letter",
    .per_page = "Photos per page",
    .margin = "Margin",
    .millimetres = "mm",
    .fill = "Fill each place (crops)",
    .names = "Name under each photo",
    .summary = "Photos: {photos}, pages: {pages}",
    .hint = "Select the photos to print in the grid first. Hold Ctrl to pick several.",
    .cut_down =
        "This print takes the first {photos} of the {selected} selected photos. Print the rest "
        "after it.",
    .save_as_pdf = "Save as PDF …",
    .print_button = "Print …",
    .file_name = "Photos",
};

// In summary the number follows its label, so a single photo gives "Fotos: 1, Seiten: 1" and needs
// no singular form. The Ctrl key is called Strg in German.
constexpr PrintTexts print_de{
    .title = "Drucken",
    .paper = "Papier",
    .letter = "Letter",
    .per_page = "Fotos pro Seite",
    .margin = "Rand",
    .millimetres = "mm",
    .fill = "Jeden Platz füllen (beschneidet)",
    .names = "Name unter jedem Foto",
    .summary = "Fotos: {photos}, Seiten: {pages}",
    .hint =
        "Wählen Sie zuerst im Raster die Fotos aus, die gedruckt werden sollen. Halten Sie Strg "
        "gedrückt, um mehrere zu wählen.",
    .cut_down =
        "Dieser Druck nimmt die ersten {photos} der {selected} ausgewählten Fotos. Drucken Sie "
        "den Rest danach.",
    .save_as_pdf = "Als PDF sichern …",
    .print_button = "Drucken …",
    .file_name = "Fotos",
};

// French puts a space before the colon in summary and takes the curved apostrophe in hint, so the
// source has to be read as UTF-8.
constexpr PrintTexts print_fr{
    .title = "Imprimer",
    .paper = "Papier",
    .letter = "Lettre US",
    .per_page = "Photos par page",
    .margin = "Marge",
    .millimetres = "mm",
    .fill = "Remplir chaque place (recadre)",
    .names = "Nom sous chaque photo",
    .summary = "Photos : {photos}, pages : {pages}",
    .hint =
        "Sélectionnez d’abord dans la grille les photos à imprimer. Maintenez Ctrl pour en "
        "choisir plusieurs.",
    .cut_down =
        "Cette impression prend les {photos} premières des {selected} photos sélectionnées. "
        "Imprimez le reste ensuite.",
    .save_as_pdf = "Enregistrer en PDF …",
    .print_button = "Imprimer …",
    .file_name = "Photos",
};

// Long texts are adjacent literals that the compiler joins. The space before a closing quote is
// part of the text: without it, hint would read "pulsadoCtrl".
constexpr PrintTexts print_es{
    .title = "Imprimir",
    .paper = "Papel",
    .letter = "Carta",
    .per_page = "Fotos por página",
    .margin = "Margen",
    .millimetres = "mm",
    .fill = "Llenar cada hueco (recorta)",
    .names = "Nombre bajo cada foto",
    .summary = "Fotos: {photos}, páginas: {pages}",
    .hint =
        "Seleccione primero en la cuadrícula las fotos que quiere imprimir. Mantenga pulsado "
        "Ctrl para elegir varias.",
    .cut_down =
        "Esta impresión toma las primeras {photos} de las {selected} fotos seleccionadas. "
        "Imprima el resto después.",
    .save_as_pdf = "Guardar como PDF …",
    .print_button = "Imprimir …",
    .file_name = "Fotos",
};

// Hungarian names {selected} before {photos} in cut_down, the reverse of the other languages. The
// numbers therefore have to be matched by name, not by position.
constexpr PrintTexts print_hu{
    .title = "Nyomtatás",
    .paper = "Papír",
    .letter = "Letter",
    .per_page = "Fotó oldalanként",
    .margin = "Margó",
    .millimetres = "mm",
    .fill = "Minden hely kitöltése (vág)",
    .names = "Név minden fotó alatt",
    .summary = "Fotók: {photos}, oldalak: {pages}",
    .hint =
        "Előbb jelölje ki a rácsban a nyomtatandó fotókat. Többet a Ctrl nyomva tartásával "
        "választhat.",
    .cut_down =
        "Ez a nyomtatás a {selected} kijelölt fotó közül az első {photos} fotót veszi. A többit "
        "utána nyomtassa ki.",
    .save_as_pdf = "Mentés PDF-ként …",
    .print_button = "Nyomtatás …",
    .file_name = "Fotók",
};

// {photos} is how many get printed and {selected} how many were chosen: 40 of 100 reads "prvých 40
// z 100". Swapping the two names would still compile.
constexpr PrintTexts print_sk{
    .title = "Tlač",
    .paper = "Papier",
    .letter = "Letter",
    .per_page = "Fotky na stranu",
    .margin = "Okraj",
    .millimetres = "mm",
    .fill = "Vyplniť každé miesto (oreže)",
    .names = "Názov pod každou fotkou",
    .summary = "Fotky: {photos}, strany: {pages}",
    .hint = "Najprv v mriežke vyberte fotky na tlač. Ak chcete vybrať viac, podržte kláves Ctrl.",
    .cut_down =
        "Táto tlač vezme prvých {photos} z {selected} vybraných fotiek. Zvyšok vytlačte potom.",
    .save_as_pdf = "Uložiť ako PDF …",
    .print_button = "Tlačiť …",
    .file_name = "Fotky",
};

// file_name is a bare word with no extension. Keep it free of slashes and other characters that
// file names cannot hold.
constexpr PrintTexts print_ro{
    .title = "Imprimare",
    .paper = "Hârtie",
    .letter = "Letter",
    .per_page = "Fotografii pe pagină",
    .margin = "Margine",
    .millimetres = "mm",
    .fill = "Umple fiecare loc (decupează)",
    .names = "Numele sub fiecare fotografie",
    .summary = "Fotografii: {photos}, pagini: {pages}",
    .hint =
        "Selectați mai întâi în grilă fotografiile de imprimat. Țineți apăsat Ctrl pentru a "
        "alege mai multe.",
    .cut_down =
        "Această imprimare ia primele {photos} din cele {selected} fotografii selectate. "
        "Imprimați restul după ea.",
    .save_as_pdf = "Salvare ca PDF …",
    .print_button = "Imprimare …",
    .file_name = "Fotografii",
};

}  // namespace

// The position is the language: en, de, fr, es, hu, sk, ro, the order languages.h also lists them
// in. Swapped entries compile and show the wrong language. Too many entries fail to compile, while
// too few leave null pointers at the end.
const std::array<const PrintTexts*, kLanguageCount> PRINT_TEXTS{
    &print_en, &print_de, &print_fr, &print_es, &print_hu, &print_sk, &print_ro};

}  // namespace ui::texts
