// The French interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

// Builds the French texts in layers: the common buttons go into the shell record, the shell and
// library records make up the full set, and the component texts form a separate record. It is all
// constant data, fixed at compile time, so nothing here runs or can fail while the program does.
// Names in braces, such as {n} or {step}, are slots for values and have to keep their exact
// spelling, though a sentence may place them where French wants them. Sentences address the user
// as vous, and commands are usually infinitives, as in "Fermer".
constexpr UiTexts ui_fr{
    .ok = "OK",
    .cancel = "Annuler",
    .close = "Fermer",
    .menu = "Menu",
};

// Stands between ui_fr and texts_fr because a constexpr initializer can read only constants that
// are already defined; above ui_fr it would not compile. A member left out of the braces is not
// normally an error: it quietly takes its default. A text added to ShellTexts therefore needs its
// own line here before French users get a French wording, and a clean build is no proof that the
// record is complete.
constexpr ShellTexts shell_fr{
    .ui = ui_fr,
};

// Long texts are adjacent literals that the compiler joins, so the space before a closing quote
// matters: without it "Mettez " and "l'application" would run together. The plural lists hold the
// singular, then the same plural twice: "1 photo importée." against "5 photos importées." Other
// counts follow a label and colon, as in "Photos exportées : 1", which needs no agreement with the
// number. Participles agree with the feminine photo, plural for a set ("Retenues") and singular
// for one ("Retenue"). The no_horizon text names a slider by the wording of straighten,
// "Redresser", so change the two together.
constexpr photo_app::library::Texts library_fr{
    .all_photos = "Toutes les photos",
    .last_import = "Dernière importation",
    .picked = "Retenues",
    .edited = "Retouchées",
    .extra_versions = "Versions supplémentaires",
    .keywords = "Mots-clés",
    .sort_newest = "Plus récentes d'abord",
    .sort_oldest = "Plus anciennes d'abord",
    .sort_name = "Nom du fichier",
    .sort_edited = "Dernière retouche",
    .sort_rating = "Étoiles",
    .sort_label = "Étiquette de couleur",
    .filter_all = "Toutes",
    .filter_picked = "Retenues",
    .filter_three_stars = "3 étoiles et plus",
    .filter_edited = "Retouchées",
    .filter_rejected = "Non utilisées",
    .label_chip_tip =
        "N'afficher que les photos de cette couleur ; cliquez à nouveau pour tout afficher.",
    .take_out_of_view = "Retirer de cette vue",
    .zoom_both = "Zoomer sur les deux",
    .zoom_both_tip =
        "Double-cliquez sur un endroit pour zoomer les deux photos dessus ; faites défiler pour "
        "vous déplacer ; double-cliquez à nouveau pour les voir en entier.",
    .prompt_new_library = "Créer une nouvelle bibliothèque",
    .prompt_open_library = "Ouvrir une autre bibliothèque",
    .prompt_import = "Choisir des photos ou des dossiers",
    .library_newer =
        "Cette bibliothèque a été créée par une version plus récente de l'application. Mettez "
        "l'application à jour pour l'ouvrir.",
    .library_not_opened = "La bibliothèque n'a pas pu être ouverte : {error}",
    .library_restored =
        "La bibliothèque était endommagée ; sa sauvegarde la plus récente a donc été ouverte. La "
        "copie endommagée a été conservée à côté.",
    .library_started_empty =
        "La bibliothèque était endommagée et n'avait pas encore de sauvegarde ; elle repart donc "
        "vide. La copie endommagée a été conservée à côté.",
    .photos_found = "Photos trouvées : {n}",
    .import_copy = "Copier dans un dossier",
    .import_in_place = "Les laisser où elles sont",
    .import_no_photos = "Aucune photo que l'application peut ouvrir à cet endroit.",
    .import_only_raw =
        "Il n'y a là que des fichiers RAW d'appareil photo. Les fichiers RAW ne peuvent pas encore "
        "être ouverts ; utilisez les copies JPEG ou HEIC de l'appareil.",
    .import_all_known = "Aucune nouvelle photo : elles sont toutes déjà dans la bibliothèque.",
    .imported = {"{n} photo importée.", "{n} photos importées.", "{n} photos importées."},
    .already_there = {"{n} était déjà dans la bibliothèque.",
                      "{n} étaient déjà dans la bibliothèque.",
                      "{n} étaient déjà dans la bibliothèque."},
    .raw_skipped = {"{n} fichier RAW d'appareil photo ignoré.",
                    "{n} fichiers RAW d'appareil photo ignorés.",
                    "{n} fichiers RAW d'appareil photo ignorés."},
    .not_read = {"{n} n'a pas pu être lue.", "{n} n'ont pas pu être lues.",
                 "{n} n'ont pas pu être lues."},
    .importing = "Importation {done} sur {total}",
    .sample_album = "L'été au Québec",
    .undone = "Annulé : {step}",
    .redone = "Rétabli : {step}",
    .back_to = "Retour à : {step}",
    .sidecars_failed =
        "Fichiers XMP qui n'ont pas pu être écrits : {n}. Vérifiez que les dossiers des photos "
        "sont accessibles en écriture.",
    .history = "Historique",
    .versions = "Versions",
    .stars = "Étoiles : {n}",
    .flag_picked = "Retenue",
    .flag_rejected = "Marquée comme non utilisée",
    .flag_cleared = "Marque retirée",
    .colour_label = "Étiquette de couleur",
    .title = "Titre",
    .caption = "Légende",
    .keywords_label = "Mots-clés",
    .turn_left = "Tourner à gauche",
    .turn_right = "Tourner à droite",
    .mirror = "Miroir",
    .back_to_original = "Retour à l'original",
    .photo_removed = "Photo retirée de la bibliothèque",
    .photos_removed = "Photos retirées de la bibliothèque : {n}",
    .removed_detail = "{what}. Les fichiers sont toujours sur votre ordinateur.",
    .undo = "Annuler l'action",
    .version_n = "Version {n}",
    .kept = "Conservée : {name}",
    .keep_this_version = "Conserver cette version",
    .version_name = "Version : {name}",
    .clear_the_list = "Vider la liste",
    .mask = "Masque",
    .mask_added = "Masque ajouté",
    .mask_deleted = "Masque supprimé",
    .mask_duplicated = "Masque dupliqué",
    .mask_brush = "Pinceau",
    .mask_gradient = "Dégradé",
    .mask_circle = "Cercle",
    .mask_subject = "Sujet",
    .mask_people = "Personnes",
    .everything_else = "Tout le reste",
    .duplicate = "Dupliquer",
    .delete_ = "Supprimer",
    .spot_changed = "Correction de tache modifiée",
    .spot_deleted = "Correction de tache supprimée",
    .delete_spot = "Supprimer cette tache",
    .spots_removed = "Toutes les corrections de taches retirées",
    .remove_all = "Tout retirer",
    .find_red_eyes = "Trouver les yeux rouges",
    .red_eyes_fixed = "Yeux rouges corrigés",
    .red_eyes_fixed_n = "Yeux rouges corrigés : {n}",
    .no_red_eyes = "Aucun œil rouge n'a été trouvé. Cliquez sur chaque œil à corriger.",
    .looking = "Analyse de la photo",
    .found_automatically =
        "Trouvé automatiquement. Déplacez les curseurs pour ne modifier que cette partie.",
    .no_people =
        "Aucune personne n'a été trouvée. Peignez la zone au pinceau ou utilisez un dégradé.",
    .no_subject =
        "Rien ne ressortait comme sujet. Peignez la zone au pinceau ou utilisez un dégradé.",
    .model_damaged =
        "Un modèle téléchargé était endommagé sur cet ordinateur et a été supprimé. Téléchargez-le "
        "à nouveau pour l'utiliser.",
    .look = "Style : {name}",
    .look_saved = "Style enregistré : {name}",
    .looks = "Styles",
    .my_looks = "Mes styles",
    .my_looks_empty =
        "Les styles que vous enregistrez apparaissent ici. Le recadrage, les masques et les taches "
        "retirées ne sont conservés que si vous les choisissez.",
    .save_as_look = "Enregistrer comme style",
    .look_name_hint = "Nom du style",
    .auto_tone = "Auto",
    .light_source = "Source de lumière",
    .brighter = "Plus clair",
    .darker = "Plus sombre",
    .warmer = "Plus chaud",
    .cooler = "Plus froid",
    .more_contrast = "Plus de contraste",
    .brighten_shadows = "Éclaircir les ombres",
    .bring_out_sky = "Faire ressortir le ciel",
    .black_and_white = "Noir et blanc",
    .colour = "Couleur",
    .colour_or_bw = "Couleur ou noir et blanc",
    .remove_fringes = "Supprimer les franges colorées",
    .as_it_was_taken = "Telle qu'elle a été prise",
    .edits_copied = "Retouches copiées.",
    .copy_edits = "Copier les retouches…",
    .matched_edits = "Retouches harmonisées",
    .edits_given = "Retouches appliquées à d'autres photos : {n}",
    .select_two_first =
        "Sélectionnez d'abord deux photos ou plus ; celle sur laquelle vous êtes transmet ses "
        "retouches aux autres.",
    .tone_curve = "Courbe des tonalités",
    .colour_mixer = "Mélangeur de couleurs",
    .colour_grading = "Étalonnage des couleurs",
    .grey_level = "Niveau de gris",
    .reds = "Rouges",
    .magentas = "Magentas",
    .crop = "Recadrer",
    .crop_free = "Libre",
    .crop_as_taken = "Comme à la prise de vue",
    .straighten = "Redresser",
    .straightened = "Redressée",
    .level_it = "Mettre de niveau",
    .levelled = "Mise de niveau",
    .no_horizon =
        "Aucun horizon net ni ligne droite trouvés. Tournez la photo avec le curseur Redresser.",
    .add_selected = "Ajouter les photos sélectionnées",
    .add_to_album = "Ajouter à l'album…",
    .added_to_album = "Ajoutées à « {name} » : {n}",
    .not_added_to_album = "Les photos n'ont pas pu être ajoutées à « {name} » : {error}",
    .create = "Créer",
    .delete_album = "Supprimer l'album",
    .keyword_contains = "Le mot-clé contient",
    .camera_contains = "L'appareil contient",
    .exporting = "Exportation {done} sur {total}",
    .photos_exported = "Photos exportées : {n}",
    .exported_some =
        "{n} sur {total} exportées. Les autres sont manquantes ou n'ont pas pu être lues.",
    .export_unfinished = "L'exportation ne s'est pas terminée.",
    .show_in_folder = "Afficher dans le gestionnaire de fichiers",
    .preparing_print = "Préparation de l'impression {done} sur {total}",
    .pdf_saved = "Le PDF est enregistré.",
    .pdf_open = "Les pages sont ouvertes dans votre lecteur PDF. Imprimez-les depuis celui-ci.",
    .print_failed = "L'impression n'a pas pu être préparée.",
    .print_unread = "Photos qui n'ont pas pu être lues : {n}. Leurs emplacements restent vides.",
};

// Designated initializers must follow the order in which the members are declared, so shell stays
// ahead of library. Some library sentences state what happened to the user's files: removed_detail
// says they are still on the computer, and library_restored says the damaged copy was kept. If
// that behaviour changes, the wording has to change with it, in each language. The removed_detail
// text also puts a full stop right after {what}, so a phrase meant for that slot, such as
// photo_removed, ends without one.
constexpr Texts texts_fr{
    .shell = shell_fr,
    .library = library_fr,
};

// This record is not a member of texts_fr, so a change to one never reaches the other. The undo
// text is "Annuler l'action", the same as in library_fr, because plain "Annuler" is already the
// cancel button in ui_fr; shortening it would put two different actions under one word. With
// current 2 and total 5, step_counter reads "Étape 2 sur 5". The examples in typed_value_hint,
// 12+4 and 50%, are input the user is told to try, so they have to stay forms that the number
// fields accept.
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
