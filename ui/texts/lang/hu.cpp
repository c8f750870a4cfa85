// The Hungarian interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

// Supplies the Hungarian texts as constants, built from small records to large: buttons into the
// shell, shell and library into the full set, component texts by themselves. Each record comes
// after the ones it reads. Hungarian puts endings on words and chooses them by sound, so the
// sentences are arranged to leave slots such as {name} and {n} without an ending, since the value
// isn't known here. Keep to that when rewording. Sentences use the formal address ("kattintson",
// "válasszon"), and commands are mostly nouns ("Bezárás", "Törlés").
constexpr UiTexts ui_hu{
    .ok = "OK",
    .cancel = "Mégse",
    .close = "Bezárás",
    .menu = "Menü",
};

// Takes the buttons by name instead of spelling them again, so a new wording in ui_hu reaches
// texts_hu through this record with no second edit. The cancel button is "Mégse", while undo in
// the library and component records is "Visszavonás". Hungarian has separate words for the two, so
// undo needs no longer phrase here to tell it from cancel, as it does in French.
constexpr ShellTexts shell_hu{
    .ui = ui_hu,
};

// The entries of each plural list are alike because a Hungarian noun stays singular after a
// number: "1 fotó importálva." and "5 fotó importálva." Still write out all three, since an entry
// left out does not repeat the one before it. Album texts say "a(z)" because the article is "a"
// before a consonant and "az" before a vowel, and the ending sits on "albumhoz", not on the name.
// Version 3 reads "3. változat", where the full stop makes the number an ordinal. The no_horizon
// text quotes straighten, "Kiegyenesítés", so change them together.
constexpr photo_app::library::Texts library_hu{
    .all_photos = "Összes fotó",
    .last_import = "Legutóbbi importálás",
    .picked = "Kiválasztott",
    .edited = "Szerkesztett",
    .extra_versions = "További változatok",
    .keywords = "Kulcsszavak",
    .sort_newest = "Legújabb elöl",
    .sort_oldest = "Legrégebbi elöl",
    .sort_name = "Fájlnév",
    .sort_edited = "Utoljára szerkesztve",
    .sort_rating = "Csillagok",
    .sort_label = "Színcímke",
    .filter_all = "Összes",
    .filter_picked = "Kiválasztott",
    .filter_three_stars = "3 csillagtól",
    .filter_edited = "Szerkesztett",
    .filter_rejected = "Nem használt",
    .label_chip_tip =
        "Csak az ilyen színű fotók mutatása; kattintson újra az összes megjelenítéséhez.",
    .take_out_of_view = "Kivétel ebből a nézetből",
    .zoom_both = "Mindkettő nagyítása",
    .zoom_both_tip =
        "Kattintson duplán egy pontra, hogy mindkét fotót ott nagyítsa; görgessen a mozgáshoz; "
        "kattintson újra duplán, hogy egészben lássa őket.",
    .prompt_new_library = "Új könyvtár létrehozása",
    .prompt_open_library = "Másik könyvtár megnyitása",
    .prompt_import = "Válasszon fotókat vagy mappákat",
    .library_newer =
        "Ezt a könyvtárat az alkalmazás újabb verziója készítette. Frissítse az alkalmazást a "
        "megnyitásához.",
    .library_not_opened = "A könyvtárat nem sikerült megnyitni: {error}",
    .library_restored =
        "A könyvtár megsérült, ezért a legújabb biztonsági mentése nyílt meg. A sérült példány "
        "mellette maradt.",
    .library_started_empty =
        "A könyvtár megsérült, és még nem volt biztonsági mentése, ezért üresen indul. A sérült "
        "példány mellette maradt.",
    .photos_found = "Talált fotók: {n}",
    .import_copy = "Másolás egy mappába",
    .import_in_place = "Maradjanak a helyükön",
    .import_no_photos = "Ott nincs olyan fotó, amelyet az alkalmazás meg tud nyitni.",
    .import_only_raw =
        "Ott csak a fényképezőgép RAW fájljai vannak. A RAW fájlok még nem nyithatók meg; "
        "használja a fényképezőgép JPEG vagy HEIC másolatait.",
    .import_all_known = "Nincs új fotó: már mind a könyvtárban van.",
    .imported = {"{n} fotó importálva.", "{n} fotó importálva.", "{n} fotó importálva."},
    .already_there = {"{n} már a könyvtárban volt.", "{n} már a könyvtárban volt.",
                      "{n} már a könyvtárban volt."},
    .raw_skipped = {"{n} RAW fájl kihagyva.", "{n} RAW fájl kihagyva.", "{n} RAW fájl kihagyva."},
    .not_read = {"{n} nem olvasható.", "{n} nem olvasható.", "{n} nem olvasható."},
    .importing = "Importálás: {done}/{total}",
    .sample_album = "Nyár Québecben",
    .undone = "Visszavonva: {step}",
    .redone = "Újra végrehajtva: {step}",
    .back_to = "Vissza ide: {step}",
    .sidecars_failed =
        "Nem sikerült megírni ennyi XMP fájlt: {n}. Ellenőrizze, hogy a fotómappák írhatók-e.",
    .history = "Előzmények",
    .versions = "Változatok",
    .stars = "Csillagok: {n}",
    .flag_picked = "Kiválasztva",
    .flag_rejected = "Nem használtként megjelölve",
    .flag_cleared = "Jelölés törölve",
    .colour_label = "Színcímke",
    .title = "Cím",
    .caption = "Képaláírás",
    .keywords_label = "Kulcsszavak",
    .turn_left = "Forgatás balra",
    .turn_right = "Forgatás jobbra",
    .mirror = "Tükrözés",
    .back_to_original = "Vissza az eredetihez",
    .photo_removed = "Fotó kivéve a könyvtárból",
    .photos_removed = "A könyvtárból kivett fotók: {n}",
    .removed_detail = "{what}. A fájlok továbbra is a számítógépén vannak.",
    .undo = "Visszavonás",
    .version_n = "{n}. változat",
    .kept = "Megtartva: {name}",
    .keep_this_version = "Változat megtartása",
    .version_name = "Változat: {name}",
    .clear_the_list = "Lista törlése",
    .mask = "Maszk",
    .mask_added = "Maszk hozzáadva",
    .mask_deleted = "Maszk törölve",
    .mask_duplicated = "Maszk megkettőzve",
    .mask_brush = "Ecset",
    .mask_gradient = "Színátmenet",
    .mask_circle = "Kör",
    .mask_subject = "Téma",
    .mask_people = "Emberek",
    .everything_else = "Minden más",
    .duplicate = "Megkettőzés",
    .delete_ = "Törlés",
    .spot_changed = "Foltjavítás módosítva",
    .spot_deleted = "Foltjavítás törölve",
    .delete_spot = "Folt törlése",
    .spots_removed = "Minden foltjavítás eltávolítva",
    .remove_all = "Összes eltávolítása",
    .find_red_eyes = "Vörös szemek keresése",
    .red_eyes_fixed = "Vörös szemek javítva",
    .red_eyes_fixed_n = "Javított vörös szemek: {n}",
    .no_red_eyes =
        "Nem található vörös szem. Kattintson minden szemre, amelyiknek szüksége van rá.",
    .looking = "A fotó vizsgálata",
    .found_automatically =
        "Automatikusan megtalálva. Mozgassa a csúszkákat, hogy csak azt a részt módosítsa.",
    .no_people =
        "Nem található ember. Fesse be a területet az ecsettel, vagy használjon színátmenetet.",
    .no_subject =
        "Semmi sem emelkedett ki témaként. Fesse be a területet az ecsettel, vagy használjon "
        "színátmenetet.",
    .model_damaged =
        "Egy letöltött modell megsérült ezen a számítógépen, ezért eltávolítottuk. A használatához "
        "töltse le újra.",
    .look = "Stílus: {name}",
    .look_saved = "Stílus mentve: {name}",
    .looks = "Stílusok",
    .my_looks = "Saját stílusok",
    .my_looks_empty =
        "Az elmentett stílusok itt jelennek meg. A vágás, a maszkok és az eltávolított foltok csak "
        "akkor maradnak meg, ha kiválasztja őket.",
    .save_as_look = "Mentés stílusként",
    .look_name_hint = "A stílus neve",
    .auto_tone = "Automatikus",
    .light_source = "Fényforrás",
    .brighter = "Világosabb",
    .darker = "Sötétebb",
    .warmer = "Melegebb",
    .cooler = "Hidegebb",
    .more_contrast = "Több kontraszt",
    .brighten_shadows = "Árnyékok világosítása",
    .bring_out_sky = "Az ég kiemelése",
    .black_and_white = "Fekete-fehér",
    .colour = "Szín",
    .colour_or_bw = "Színes vagy fekete-fehér",
    .remove_fringes = "Színszegélyek eltávolítása",
    .as_it_was_taken = "Ahogy készült",
    .edits_copied = "Szerkesztések másolva.",
    .copy_edits = "Szerkesztések másolása…",
    .matched_edits = "Egyeztetett szerkesztések",
    .edits_given = "Más fotókra átvitt szerkesztések: {n}",
    .select_two_first =
        "Először válasszon ki két vagy több fotót; az aktuális fotó átadja a szerkesztéseit a "
        "többinek.",
    .tone_curve = "Tónusgörbe",
    .colour_mixer = "Színkeverő",
    .colour_grading = "Színkorrekció",
    .grey_level = "Szürkeszint",
    .reds = "Vörösek",
    .magentas = "Bíborok",
    .crop = "Vágás",
    .crop_free = "Szabad",
    .crop_as_taken = "Eredeti",
    .straighten = "Kiegyenesítés",
    .straightened = "Kiegyenesítve",
    .level_it = "Vízszintbe állítás",
    .levelled = "Vízszintbe állítva",
    .no_horizon =
        "Nem található egyértelmű horizont vagy egyenes vonal. Forgassa el a fotót a Kiegyenesítés "
        "csúszkával.",
    .add_selected = "A kijelölt fotók hozzáadása",
    .add_to_album = "Hozzáadás albumhoz…",
    .added_to_album = "Hozzáadva a(z) „{name}” albumhoz: {n}",
    .not_added_to_album = "A fotókat nem sikerült hozzáadni a(z) „{name}” albumhoz: {error}",
    .create = "Létrehozás",
    .delete_album = "Album törlése",
    .keyword_contains = "A kulcsszó tartalmazza",
    .camera_contains = "A fényképezőgép tartalmazza",
    .exporting = "Exportálás: {done}/{total}",
    .photos_exported = "Exportált fotók: {n}",
    .exported_some = "{n}/{total} exportálva. A többi hiányzik, vagy nem olvasható.",
    .export_unfinished = "Az exportálás nem fejeződött be.",
    .show_in_folder = "Megjelenítés a fájlkezelőben",
    .preparing_print = "Nyomtatás előkészítése: {done}/{total}",
    .pdf_saved = "A PDF mentve.",
    .pdf_open = "Az oldalak megnyíltak a PDF-megjelenítőben. Onnan nyomtassa ki őket.",
    .print_failed = "A nyomtatást nem sikerült előkészíteni.",
    .print_unread = "Nem olvasható fotók: {n}. A helyük üresen marad.",
};

// A constexpr object at namespace scope is const, and so private to its source file unless a
// declaration seen earlier says extern. Any such declaration has to come in through the include at
// the top, ahead of this line, for other files to link to the record. Being constexpr, it is also
// filled in before dynamic initialization begins, so start-up code elsewhere can't find it half
// built. That holds only while each part, library_hu included, remains a constant expression.
constexpr Texts texts_hu{
    .shell = shell_hu,
    .library = library_hu,
};

// Three of these texts begin alike but mean different things: "Vissza" goes back, "Visszavonás"
// undoes and "Visszaállítás" resets, so take care not to swap them when editing. The undo wording
// matches the one in library_hu, and the two are separate literals that have to be changed
// together. With current 2 and total 5, step_counter reads "Lépés: 2/5"; the slash avoids the
// ending that a phrase like "2 of 5" would need on the number. The colon in also_called does the
// same for {name}.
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
