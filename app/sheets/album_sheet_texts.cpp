/*
 * Supplies the wording of the album sheets, with a complete set of strings for each interface
 * language in one constant table. album_sheet_texts() picks the entry by the current language
 * index and returns it by reference, so nothing is copied or put together at run time. The
 * language is read at the call: code that asks again after a change gets the new texts, while a
 * reference kept from before still shows the old language.
 */
#include "app/sheets/album_sheet_texts.h"

#include <array>

#include "ui/texts/texts.h"

namespace photo_app::editor::sheets {
namespace {

// Entries carry no language name, so their position is the only link to
// ui::texts::current_index(): English, German, French, Spanish, Hungarian, Slovak, Romanian, the
// same order as in SAMPLE_TEXTS. Index 3 therefore gives "Cambiar nombre del álbum". An entry too
// many does not compile, but the compiler accepts one too few and leaves the last language without
// its texts. Long texts are split into adjacent literals that join with nothing between them, so
// the space that ends a piece, as in "matches its rules. ", keeps the words apart.
constexpr std::array<AlbumSheetTexts, ui::texts::kLanguageCount> kTexts{{
    {
        .rename_album = "Rename album",
        .album_about = "An album groups photos from any folder. A photo can be in several albums.",
        .smart_album_about = "A smart album fills itself with every photo that matches its rules. "
                             "You set the rules on the right after making it.",
        .album_placeholder = "Album name, such as Best of summer",
        .smart_placeholder = "Name, such as Four stars and up",
    },
    {
        .rename_album = "Album umbenennen",
        .album_about = "Ein Album fasst Fotos aus beliebigen Ordnern zusammen. Ein Foto kann in "
                       "mehreren Alben sein.",
        .smart_album_about = "Ein intelligentes Album füllt sich selbst mit allen Fotos, die zu "
                             "seinen Regeln passen. Die Regeln legen Sie danach rechts fest.",
        .album_placeholder = "Albumname, etwa Das Beste vom Sommer",
        .smart_placeholder = "Name, etwa Ab vier Sternen",
    },
    {
        .rename_album = "Renommer l'album",
        .album_about = "Un album réunit des photos de n'importe quel dossier. Une photo peut "
                       "figurer dans plusieurs albums.",
        .smart_album_about = "Un album intelligent se remplit de toutes les photos qui "
                             "correspondent à ses règles. Vous réglez celles-ci à droite une fois "
                             "l'album créé.",
        .album_placeholder = "Nom de l'album, par exemple Le meilleur de l'été",
        .smart_placeholder = "Nom, par exemple Quatre étoiles et plus",
    },
    {
        .rename_album = "Cambiar nombre del álbum",
        .album_about = "Un álbum reúne fotos de cualquier carpeta. Una foto puede estar en varios "
                       "álbumes.",
        .smart_album_about = "Un álbum inteligente se llena solo con todas las fotos que cumplen "
                             "sus reglas. Las reglas se fijan a la derecha después de crearlo.",
        .album_placeholder = "Nombre del álbum, por ejemplo Lo mejor del verano",
        .smart_placeholder = "Nombre, por ejemplo Cuatro estrellas o más",
    },
    {
        .rename_album = "Album átnevezése",
        .album_about = "Egy album bármelyik mappából összegyűjthet fotókat. Egy fotó több "
                       "albumban is lehet.",
        .smart_album_about = "Az okosalbum magától megtelik minden fotóval, amely megfelel a "
                             "szabályainak. A szabályokat létrehozás után jobb oldalt adhatja meg.",
        .album_placeholder = "Album neve, például A nyár legjobbjai",
        .smart_placeholder = "Név, például Négy csillagtól",
    },
    {
        .rename_album = "Premenovať album",
        .album_about = "Album zoskupuje fotky z ľubovoľného priečinka. Jedna fotka môže byť vo "
                       "viacerých albumoch.",
        .smart_album_about = "Inteligentný album sa sám naplní každou fotkou, ktorá spĺňa jeho "
                             "pravidlá. Pravidlá nastavíte vpravo po jeho vytvorení.",
        .album_placeholder = "Názov albumu, napríklad To najlepšie z leta",
        .smart_placeholder = "Názov, napríklad Od štyroch hviezdičiek",
    },
    {
        .rename_album = "Redenumește albumul",
        .album_about = "Un album adună fotografii din orice dosar. O fotografie poate fi în mai "
                       "multe albume.",
        .smart_album_about = "Un album inteligent se umple singur cu fiecare fotografie care "
                             "respectă regulile lui. Regulile le stabiliți în dreapta după ce îl "
                             "creați.",
        .album_placeholder = "Numele albumului, de exemplu Cele mai bune din vară",
        .smart_placeholder = "Nume, de exemplu Patru stele și peste",
    },
}};

}  // namespace

const AlbumSheetTexts& album_sheet_texts() {
  // The index is not checked here, so it has to be below kLanguageCount. The table lives as long
  // as the program, which keeps the returned reference valid however long a caller holds it.
  return kTexts[ui::texts::current_index()];
}

}  // namespace photo_app::editor::sheets
