// The spots, red-eye and crop panels' texts in the seven languages, in language order.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

// Gives the spots, red-eye and crop panels their wording, one constant record per language, linked
// to other files through the extern declarations in languages.h. Most members are named, but
// straighten is filled by position: two short labels first, then a full sentence. Swapping its
// strings compiles and puts the sentence where a label belongs. {n} in spots_fixed is the place
// for the count, so three repairs read "Spots fixed: 3".
constexpr SpotsCropTexts spots_crop_en{
    .spots_title = "Remove spots",
    .red_eye_title = "Red eyes",
    .spots_hint =
        "Click a spot to cover it with a nearby part of the photo. Drag the second "
        "circle to choose where it comes from.",
    .red_eye_hint = "Click each red eye.",
    .blend_in = "Blend in",
    .copy_exactly = "Copy exactly",
    .find_red_eyes_tip =
        "Finds the faces in the photo and fixes every eye that a flash turned "
        "red. Each fix can be deleted like a spot.",
    .spot_size = "Spot size",
    .softness = "Softness",
    .strength = "Strength",
    .spots_fixed = "Spots fixed: {n}",
    .crop_title = "Crop and straighten",
    .crop_hint = "Drag the corners or move the frame. Press Return when done.",
    .shape = "Shape",
    .straighten = {"Straighten", "Angle", "Turns the photo to level the horizon."},
    .reset_crop = "Reset the crop",
};

// Fleck is the one word for a spot in the title, the hints, the size and the count.
// find_red_eyes_tip relies on it, explaining that a red-eye fix is deleted "wie ein Fleck", so a
// new term has to replace it throughout the record.
constexpr SpotsCropTexts spots_crop_de{
    .spots_title = "Flecken entfernen",
    .red_eye_title = "Rote Augen",
    .spots_hint =
        "Klicken Sie auf einen Fleck, um ihn mit einem nahen Teil des Fotos zu "
        "überdecken. Ziehen Sie den zweiten Kreis, um zu wählen, woher er kommt.",
    .red_eye_hint = "Klicken Sie auf jedes rote Auge.",
    .blend_in = "Einblenden",
    .copy_exactly = "Genau kopieren",
    .find_red_eyes_tip =
        "Findet die Gesichter im Foto und korrigiert jedes Auge, das ein Blitz "
        "rot gemacht hat. Jede Korrektur lässt sich wie ein Fleck löschen.",
    .spot_size = "Fleckgröße",
    .softness = "Weichheit",
    .strength = "Stärke",
    .spots_fixed = "Korrigierte Flecken: {n}",
    .crop_title = "Zuschneiden und begradigen",
    .crop_hint =
        "Ziehen Sie die Ecken oder verschieben Sie den Rahmen. Drücken Sie zum Abschluss die "
        "Eingabetaste.",
    .shape = "Form",
    .straighten = {"Begradigen", "Winkel", "Dreht das Foto, um den Horizont auszurichten."},
    .reset_crop = "Zuschnitt zurücksetzen",
};

// spots_hint speaks of a "second cercle": the first circle marks the spot being covered, the
// second the place the cover is taken from. The wording holds only while a spot is drawn as two
// circles with the source as the second.
constexpr SpotsCropTexts spots_crop_fr{
    .spots_title = "Retirer les taches",
    .red_eye_title = "Yeux rouges",
    .spots_hint =
        "Cliquez sur une tache pour la couvrir avec une partie voisine de la photo. "
        "Faites glisser le second cercle pour choisir d’où elle vient.",
    .red_eye_hint = "Cliquez sur chaque œil rouge.",
    .blend_in = "Fondre",
    .copy_exactly = "Copier à l’identique",
    .find_red_eyes_tip =
        "Trouve les visages de la photo et corrige chaque œil rougi par un "
        "flash. Chaque correction se supprime comme une tache.",
    .spot_size = "Taille de la tache",
    .softness = "Douceur",
    .strength = "Intensité",
    .spots_fixed = "Taches corrigées : {n}",
    .crop_title = "Recadrer et redresser",
    .crop_hint = "Faites glisser les coins ou déplacez le cadre. Appuyez sur Entrée pour finir.",
    .shape = "Forme",
    .straighten = {"Redresser", "Angle", "Fait pivoter la photo pour mettre l’horizon à niveau."},
    .reset_crop = "Réinitialiser le recadrage",
};

// crop_hint names the key that ends cropping as Spanish keyboards label it, Intro, where English
// says Return and German Eingabetaste. If another key finishes the crop, the sentence changes in
// all seven records.
constexpr SpotsCropTexts spots_crop_es{
    .spots_title = "Quitar manchas",
    .red_eye_title = "Ojos rojos",
    .spots_hint =
        "Haga clic en una mancha para cubrirla con una parte cercana de la foto. "
        "Arrastre el segundo círculo para elegir de dónde viene.",
    .red_eye_hint = "Haga clic en cada ojo rojo.",
    .blend_in = "Fundir",
    .copy_exactly = "Copiar tal cual",
    .find_red_eyes_tip =
        "Busca las caras de la foto y corrige cada ojo que un flash volvió "
        "rojo. Cada corrección se puede eliminar como una mancha.",
    .spot_size = "Tamaño de la mancha",
    .softness = "Suavidad",
    .strength = "Intensidad",
    .spots_fixed = "Manchas corregidas: {n}",
    .crop_title = "Recortar y enderezar",
    .crop_hint = "Arrastre las esquinas o mueva el marco. Pulse Intro al terminar.",
    .shape = "Forma",
    .straighten = {"Enderezar", "Ángulo", "Gira la foto para nivelar el horizonte."},
    .reset_crop = "Restablecer el recorte",
};

// The last text of straighten is split over two literals with no comma between them, so the list
// still has three strings. A comma after "vízszintes " would make "legyen." a fourth one. In
// crop_hint the key name carries a case ending, "Entert", so another key needs its own ending.
constexpr SpotsCropTexts spots_crop_hu{
    .spots_title = "Foltok eltávolítása",
    .red_eye_title = "Vörös szemek",
    .spots_hint =
        "Kattintson egy foltra, hogy a fotó egy közeli részével takarja el. Húzza a "
        "második kört, hogy kiválassza, honnan származzon.",
    .red_eye_hint = "Kattintson minden vörös szemre.",
    .blend_in = "Beolvasztás",
    .copy_exactly = "Pontos másolás",
    .find_red_eyes_tip =
        "Megkeresi a fotón az arcokat, és kijavít minden szemet, amelyet a "
        "vaku vörösre festett. Minden javítás törölhető, mint egy folt.",
    .spot_size = "Foltméret",
    .softness = "Lágyság",
    .strength = "Erősség",
    .spots_fixed = "Javított foltok: {n}",
    .crop_title = "Vágás és kiegyenesítés",
    .crop_hint = "Húzza a sarkokat, vagy mozgassa a keretet. A végén nyomja meg az Entert.",
    .shape = "Forma",
    .straighten = {"Kiegyenesítés", "Szög",
                   "Elforgatja a fotót, hogy a horizont vízszintes "
                   "legyen."},
    .reset_crop = "Vágás visszaállítása",
};

// The count comes after a colon in spots_fixed because Slovak nouns change with the number: 1
// škvrna, 2 škvrny, 5 škvrn. "Opravené škvrny: {n}" stays correct for each of them, zero included.
constexpr SpotsCropTexts spots_crop_sk{
    .spots_title = "Odstrániť škvrny",
    .red_eye_title = "Červené oči",
    .spots_hint =
        "Kliknite na škvrnu, aby ste ju zakryli blízkou časťou fotky. Potiahnite druhý "
        "kruh a vyberte, odkiaľ pochádza.",
    .red_eye_hint = "Kliknite na každé červené oko.",
    .blend_in = "Splynúť",
    .copy_exactly = "Presne skopírovať",
    .find_red_eyes_tip =
        "Nájde tváre na fotke a opraví každé oko, ktoré blesk sfarbil do "
        "červena. Každú opravu možno odstrániť ako škvrnu.",
    .spot_size = "Veľkosť škvrny",
    .softness = "Mäkkosť",
    .strength = "Sila",
    .spots_fixed = "Opravené škvrny: {n}",
    .crop_title = "Orezať a vyrovnať",
    .crop_hint = "Potiahnite rohy alebo posuňte rámik. Na konci stlačte Enter.",
    .shape = "Tvar",
    .straighten = {"Vyrovnať", "Uhol", "Otočí fotku, aby bol horizont vodorovný."},
    .reset_crop = "Obnoviť orezanie",
};

// The letters ș and ț carry a comma below and are not the cedilla forms ş and ţ, which are
// different characters. Keep to the same ones when editing, or searches miss words and a font may
// draw them differently.
constexpr SpotsCropTexts spots_crop_ro{
    .spots_title = "Elimină petele",
    .red_eye_title = "Ochi roșii",
    .spots_hint =
        "Faceți clic pe o pată pentru a o acoperi cu o parte apropiată a fotografiei. "
        "Trageți al doilea cerc pentru a alege de unde provine.",
    .red_eye_hint = "Faceți clic pe fiecare ochi roșu.",
    .blend_in = "Îmbinare",
    .copy_exactly = "Copiere exactă",
    .find_red_eyes_tip =
        "Găsește fețele din fotografie și corectează fiecare ochi înroșit de "
        "bliț. Fiecare corectură se poate șterge ca o pată.",
    .spot_size = "Mărimea petei",
    .softness = "Moliciune",
    .strength = "Intensitate",
    .spots_fixed = "Pete corectate: {n}",
    .crop_title = "Decupare și îndreptare",
    .crop_hint = "Trageți colțurile sau mutați cadrul. Apăsați Enter când ați terminat.",
    .shape = "Formă",
    .straighten = {"Îndreptare", "Unghi", "Rotește fotografia pentru a nivela orizontul."},
    .reset_crop = "Resetează decuparea",
};

}  // namespace ui::texts::lang
