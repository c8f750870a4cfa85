// The settings pages' and the shortcuts card's texts in the seven languages, in language order.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

// Supplies the wording of the settings pages and the shortcuts card as one constant record per
// language. A constexpr object is normally private to its source file; the extern declarations in
// languages.h are what let other files link to these, so the include must stay and the names must
// match. Designated members have to follow the order of the struct, and one left out still
// compiles with its default value, so a new text needs adding to all seven records. The shortcuts
// list has no designators: its 14 entries are told apart by position alone.
constexpr SettingsPagesTexts settings_pages_en{
    .import_copy_title = "Copy imported photos",
    .import_copy_description =
        "Start imports with copying into a folder by date instead of leaving photos where they "
        "are.",
    .sidecars_title = "Keep an XMP file next to each photo",
    .sidecars_description =
        "Writes ratings, keywords and edits into a small file beside the original, so other "
        "apps can read them. The photo itself is never changed.",
    .confirm_remove_title = "Ask before taking photos out of the library",
    .confirm_remove_description =
        "Without it, removing shows a message with Undo instead. Files on disk are never "
        "deleted.",
    .library_description =
        "Where your ratings, keywords and edits are kept. A copy is saved every day; the newest "
        "five stay.",
    .back_up_now = "Back up now",
    .check_the_library = "Check the library",
    .pro_names_title = "Show industry names",
    .pro_names_description =
        "Labels sliders with the terms other photo apps use, such as Exposure and Dehaze. The "
        "plain names stay in the tooltips.",
    .thumbnail_size = "Thumbnail size",
    .shortcuts = {"Stars", "Colour labels", "Pick, not used, clear the flag",
                  "Grid, one large, two side by side, all selected", "Edit the photo",
                  "Crop, spots, masks", "Before and after, split", "Show lost detail",
                  "Actual pixels or fit", "Black and white", "Previous or next photo",
                  "Side panels, filmstrip", "Copy and paste edits", "Export"},
};

// The descriptions make promises about behaviour: a copy each day, the newest five kept, files on
// disk never deleted, the photo itself never changed. The five is written out as a word ("fünf"
// here) and not filled in from a constant, so a different number of kept copies means editing
// library_description in each of the seven records. The same goes for the other promises. Nothing
// at compile time ties these sentences to the code that does the work, so check them whenever that
// behaviour changes.
constexpr SettingsPagesTexts settings_pages_de{
    .import_copy_title = "Importierte Fotos kopieren",
    .import_copy_description =
        "Importe beginnen mit dem Kopieren in einen Ordner nach Datum, statt die Fotos an ihrem "
        "Ort zu lassen.",
    .sidecars_title = "Neben jedem Foto eine XMP-Datei führen",
    .sidecars_description =
        "Schreibt Bewertungen, Stichwörter und Bearbeitungen in eine kleine Datei neben dem "
        "Original, damit andere Programme sie lesen können. Das Foto selbst wird nie verändert.",
    .confirm_remove_title = "Fragen, bevor Fotos aus der Bibliothek genommen werden",
    .confirm_remove_description =
        "Ohne diese Einstellung zeigt das Entfernen stattdessen eine Meldung mit Rückgängig. "
        "Dateien auf dem Datenträger werden nie gelöscht.",
    .library_description =
        "Hier liegen Ihre Bewertungen, Stichwörter und Bearbeitungen. Jeden Tag wird eine Kopie "
        "gesichert; die neuesten fünf bleiben.",
    .back_up_now = "Jetzt sichern",
    .check_the_library = "Bibliothek prüfen",
    .pro_names_title = "Fachbegriffe anzeigen",
    .pro_names_description =
        "Beschriftet die Regler mit den Begriffen anderer Foto-Programme, etwa Belichtung und "
        "Dunst entfernen. Die einfachen Namen bleiben in den Tooltips.",
    .thumbnail_size = "Größe der Vorschaubilder",
    .shortcuts = {"Sterne", "Farbmarkierungen", "Auswählen, nicht verwendet, Markierung löschen",
                  "Raster, eines groß, zwei nebeneinander, alle ausgewählten", "Foto bearbeiten",
                  "Zuschneiden, Flecken, Masken", "Vorher und nachher, geteilt",
                  "Verlorene Details zeigen", "Originalpixel oder einpassen", "Schwarzweiß",
                  "Vorheriges oder nächstes Foto", "Seitenleisten, Filmstreifen",
                  "Bearbeitungen kopieren und einfügen", "Exportieren"},
};

// In shortcuts the commas between the quotes matter as much as the words. Adjacent literals are
// joined, so losing the comma after "Noir et blanc" would give the single entry "Noir et
// blancPhoto précédente ou suivante" and move the entries after it up one place. That leaves 13
// texts instead of 14, and "Exporter" would stand where "Copier et coller les retouches" belongs.
// The descriptions use the same joining on purpose, which is why their pieces have no commas
// between them and end in a space.
constexpr SettingsPagesTexts settings_pages_fr{
    .import_copy_title = "Copier les photos importées",
    .import_copy_description =
        "Les importations commencent par une copie dans un dossier par date au lieu de laisser "
        "les photos où elles sont.",
    .sidecars_title = "Garder un fichier XMP à côté de chaque photo",
    .sidecars_description =
        "Écrit les notes, mots-clés et retouches dans un petit fichier à côté de l’original, "
        "pour que d’autres applications puissent les lire. La photo elle-même n’est jamais "
        "modifiée.",
    .confirm_remove_title = "Demander avant de retirer des photos de la bibliothèque",
    .confirm_remove_description =
        "Sans cela, le retrait affiche plutôt un message avec Annuler. Les fichiers sur le "
        "disque ne sont jamais supprimés.",
    .library_description =
        "L’endroit où vos notes, mots-clés et retouches sont gardés. Une copie est enregistrée "
        "chaque jour ; les cinq plus récentes restent.",
    .back_up_now = "Sauvegarder maintenant",
    .check_the_library = "Vérifier la bibliothèque",
    .pro_names_title = "Afficher les termes du métier",
    .pro_names_description =
        "Nomme les curseurs avec les termes des autres applications photo, comme Exposition et "
        "Correction du voile. Les noms simples restent dans les info-bulles.",
    .thumbnail_size = "Taille des vignettes",
    .shortcuts = {"Étoiles", "Étiquettes de couleur", "Retenir, non utilisée, effacer le drapeau",
                  "Grille, une en grand, deux côte à côte, toutes les sélectionnées",
                  "Retoucher la photo", "Recadrage, taches, masques", "Avant et après, partagé",
                  "Afficher les détails perdus", "Pixels réels ou ajuster", "Noir et blanc",
                  "Photo précédente ou suivante", "Panneaux latéraux, pellicule",
                  "Copier et coller les retouches", "Exporter"},
};

// Each title names what happens with the setting on, while the description under it may speak of
// the other state. confirm_remove_description is the case to watch: "Sin esto" describes removal
// with the question switched off, when a message with Deshacer appears instead. Turning the
// meaning of the switch round would make that text false although the title still looked right.
// import_copy_description contrasts both states in one sentence, copying into a folder by date
// against leaving the photos where they are.
constexpr SettingsPagesTexts settings_pages_es{
    .import_copy_title = "Copiar las fotos importadas",
    .import_copy_description =
        "Las importaciones empiezan copiando en una carpeta por fecha en lugar de dejar las "
        "fotos donde están.",
    .sidecars_title = "Guardar un archivo XMP junto a cada foto",
    .sidecars_description =
        "Escribe valoraciones, palabras clave y ediciones en un pequeño archivo junto al "
        "original, para que otras aplicaciones puedan leerlas. La foto nunca se modifica.",
    .confirm_remove_title = "Preguntar antes de quitar fotos de la biblioteca",
    .confirm_remove_description =
        "Sin esto, al quitar se muestra un mensaje con Deshacer. Los archivos del disco nunca "
        "se borran.",
    .library_description =
        "Donde se guardan tus valoraciones, palabras clave y ediciones. Cada día se guarda una "
        "copia; se conservan las cinco más recientes.",
    .back_up_now = "Hacer copia ahora",
    .check_the_library = "Comprobar la biblioteca",
    .pro_names_title = "Mostrar los términos del oficio",
    .pro_names_description =
        "Nombra los controles con los términos de otras aplicaciones de fotos, como Exposición "
        "y Quitar neblina. Los nombres sencillos siguen en las descripciones emergentes.",
    .thumbnail_size = "Tamaño de las miniaturas",
    .shortcuts = {"Estrellas", "Etiquetas de color", "Elegir, no usada, quitar la marca",
                  "Cuadrícula, una grande, dos lado a lado, todas las seleccionadas",
                  "Editar la foto", "Recorte, manchas, máscaras", "Antes y después, dividido",
                  "Mostrar el detalle perdido", "Píxeles reales o ajustar", "Blanco y negro",
                  "Foto anterior o siguiente", "Paneles laterales, tira de fotos",
                  "Copiar y pegar ediciones", "Exportar"},
};

// Hungarian attaches endings to words, so a term cannot always be exchanged without touching its
// neighbours. In confirm_remove_description the button name Visszavonás is followed by "gombos",
// which makes "a message with an Undo button", so a new button name fits in there without an
// ending of its own. The texts of this record hold no braces: they are shown as they stand, and a
// number such as "öt" is an ordinary word that takes part in the grammar of its sentence.
constexpr SettingsPagesTexts settings_pages_hu{
    .import_copy_title = "Importált fotók másolása",
    .import_copy_description =
        "Az importálás dátum szerinti mappába másolással indul, ahelyett hogy a fotók a helyükön "
        "maradnának.",
    .sidecars_title = "XMP-fájl minden fotó mellett",
    .sidecars_description =
        "Az értékeléseket, kulcsszavakat és szerkesztéseket egy kis fájlba írja az eredeti mellé, "
        "hogy más alkalmazások is olvashassák. Magát a fotót sosem változtatja meg.",
    .confirm_remove_title = "Kérdezzen, mielőtt fotókat vesz ki a könyvtárból",
    .confirm_remove_description =
        "Enélkül az eltávolítás helyette egy Visszavonás gombos üzenetet mutat. A lemezen lévő "
        "fájlok sosem törlődnek.",
    .library_description =
        "Itt tárolódnak az értékelések, kulcsszavak és szerkesztések. Naponta készül egy "
        "másolat; a legújabb öt marad meg.",
    .back_up_now = "Mentés most",
    .check_the_library = "A könyvtár ellenőrzése",
    .pro_names_title = "Szakmai nevek mutatása",
    .pro_names_description =
        "A csúszkákat a más fotóalkalmazásokban használt nevekkel címkézi, például Expozíció és "
        "Párátlanítás. Az egyszerű nevek a súgóbuborékokban maradnak.",
    .thumbnail_size = "Bélyegképek mérete",
    .shortcuts = {"Csillagok", "Színcímkék", "Kiválasztás, nem használt, jelölés törlése",
                  "Rács, egy nagyban, kettő egymás mellett, az összes kijelölt",
                  "A fotó szerkesztése", "Vágás, foltok, maszkok", "Előtte és utána, osztott",
                  "Elveszett részletek mutatása", "Valódi pixelek vagy illesztés", "Fekete-fehér",
                  "Előző vagy következő fotó", "Oldalpanelek, filmszalag",
                  "Szerkesztések másolása és beillesztése", "Exportálás"},
};

// A comma inside the quotes does not start a new entry. The fourth shortcut, "Mriežka, jedna
// veľká, dve vedľa seba, všetky vybrané", names four views but is one string at index 3, and
// "Orezanie, škvrny, masky" is one string at index 5. Count the quoted strings, not the commas,
// when comparing this list with another language. An entry added, removed or moved here needs the
// same change at the same index in the other six records, or the languages no longer describe the
// same row.
constexpr SettingsPagesTexts settings_pages_sk{
    .import_copy_title = "Kopírovať importované fotky",
    .import_copy_description =
        "Importy začnú kopírovaním do priečinka podľa dátumu namiesto toho, aby fotky zostali "
        "tam, kde sú.",
    .sidecars_title = "Ukladať súbor XMP vedľa každej fotky",
    .sidecars_description =
        "Zapisuje hodnotenia, kľúčové slová a úpravy do malého súboru vedľa originálu, aby ich "
        "mohli čítať iné aplikácie. Samotná fotka sa nikdy nemení.",
    .confirm_remove_title = "Pýtať sa pred vybratím fotiek z knižnice",
    .confirm_remove_description =
        "Bez toho odstránenie namiesto toho ukáže správu s možnosťou Späť. Súbory na disku sa "
        "nikdy nemažú.",
    .library_description =
        "Tu sa uchovávajú vaše hodnotenia, kľúčové slová a úpravy. Každý deň sa uloží kópia; "
        "zostáva päť najnovších.",
    .back_up_now = "Zálohovať teraz",
    .check_the_library = "Skontrolovať knižnicu",
    .pro_names_title = "Zobraziť odborné názvy",
    .pro_names_description =
        "Označí posuvníky výrazmi, ktoré používajú iné fotoaplikácie, napríklad Expozícia a "
        "Odstránenie oparu. Jednoduché názvy zostanú v popisoch.",
    .thumbnail_size = "Veľkosť miniatúr",
    .shortcuts = {"Hviezdičky", "Farebné štítky", "Vybrať, nepoužité, zrušiť označenie",
                  "Mriežka, jedna veľká, dve vedľa seba, všetky vybrané", "Upraviť fotku",
                  "Orezanie, škvrny, masky", "Pred a po, rozdelené", "Zobraziť stratené detaily",
                  "Skutočné pixely alebo prispôsobiť", "Čiernobiele", "Predošlá alebo ďalšia fotka",
                  "Bočné panely, filmový pás", "Kopírovať a vložiť úpravy", "Exportovať"},
};

// Some words here repeat labels that are defined elsewhere and have to change together with them.
// Anulează in confirm_remove_description is the text of undo in components_ro, so a user can find
// the button the sentence speaks of. pro_names_description quotes Expunere and Eliminare ceață as
// examples of industry names, the counterparts of Exposure and Dehaze in the English record.
// Choosing another Romanian term for either one means updating the example as well, since it is
// plain text and not a reference to a label.
constexpr SettingsPagesTexts settings_pages_ro{
    .import_copy_title = "Copiază fotografiile importate",
    .import_copy_description =
        "Importurile încep cu copierea într-un dosar după dată, în loc să lase fotografiile unde "
        "sunt.",
    .sidecars_title = "Păstrează un fișier XMP lângă fiecare fotografie",
    .sidecars_description =
        "Scrie notele, cuvintele cheie și editările într-un fișier mic lângă original, ca alte "
        "aplicații să le poată citi. Fotografia însăși nu este schimbată niciodată.",
    .confirm_remove_title = "Întreabă înainte de a scoate fotografii din bibliotecă",
    .confirm_remove_description =
        "Fără aceasta, eliminarea arată în schimb un mesaj cu Anulează. Fișierele de pe disc nu "
        "sunt șterse niciodată.",
    .library_description =
        "Aici se păstrează notele, cuvintele cheie și editările tale. În fiecare zi se salvează "
        "o copie; rămân cele mai noi cinci.",
    .back_up_now = "Salvează o copie acum",
    .check_the_library = "Verifică biblioteca",
    .pro_names_title = "Arată denumirile de specialitate",
    .pro_names_description =
        "Denumește glisoarele cu termenii folosiți de alte aplicații foto, precum Expunere și "
        "Eliminare ceață. Numele simple rămân în sfaturile ecran.",
    .thumbnail_size = "Mărimea miniaturilor",
    .shortcuts = {"Stele", "Etichete de culoare", "Alege, nefolosită, șterge marcajul",
                  "Grilă, una mare, două alăturate, toate cele selectate", "Editează fotografia",
                  "Decupare, pete, măști", "Înainte și după, împărțit", "Arată detaliile pierdute",
                  "Pixeli reali sau încadrare", "Alb-negru", "Fotografia anterioară sau următoare",
                  "Panouri laterale, bandă de film", "Copiază și lipește editările", "Exportă"},
};

}  // namespace ui::texts::lang
