// The German interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

constexpr UiTexts ui_de{
    .ok = "OK",
    .cancel = "Abbrechen",
    .close = "Schließen",
    .menu = "Menü",
};

constexpr ShellTexts shell_de{
    .ui = ui_de,
};

constexpr photo_app::library::Texts library_de{
    .all_photos = "Alle Fotos",
    .last_import = "Letzter Import",
    .picked = "Ausgewählt",
    .edited = "Bearbeitet",
    .extra_versions = "Weitere Versionen",
    .keywords = "Stichwörter",
    .sort_newest = "Neueste zuerst",
    .sort_oldest = "Älteste zuerst",
    .sort_name = "Dateiname",
    .sort_edited = "Zuletzt bearbeitet",
    .sort_rating = "Sterne",
    .sort_label = "Farbmarkierung",
    .filter_all = "Alle",
    .filter_picked = "Ausgewählt",
    .filter_three_stars = "Ab 3 Sternen",
    .filter_edited = "Bearbeitet",
    .filter_rejected = "Nicht verwendet",
    .label_chip_tip = "Nur Fotos mit dieser Farbe zeigen; erneut klicken, um alle zu zeigen.",
    .take_out_of_view = "Aus dieser Ansicht nehmen",
    .zoom_both = "Beide zoomen",
    .zoom_both_tip =
        "Doppelklicken Sie auf eine Stelle, um beide Fotos dort zu vergrößern; scrollen Sie, um "
        "sich zu bewegen; doppelklicken Sie erneut, um sie ganz zu sehen.",
    .prompt_new_library = "Neue Bibliothek anlegen",
    .prompt_open_library = "Andere Bibliothek öffnen",
    .prompt_import = "Fotos oder Ordner auswählen",
    .library_newer =
        "Diese Bibliothek wurde mit einer neueren Version der App erstellt. Aktualisieren Sie die "
        "App, um sie zu öffnen.",
    .library_not_opened = "Die Bibliothek konnte nicht geöffnet werden: {error}",
    .library_restored =
        "Die Bibliothek war beschädigt, daher wurde ihre neueste Sicherung geöffnet. Die "
        "beschädigte Kopie liegt daneben.",
    .library_started_empty =
        "Die Bibliothek war beschädigt und hatte noch keine Sicherung, daher beginnt sie leer. Die "
        "beschädigte Kopie liegt daneben.",
    .photos_found = "Gefundene Fotos: {n}",
    .import_copy = "In einen Ordner kopieren",
    .import_in_place = "Dort lassen, wo sie sind",
    .import_no_photos = "Dort gibt es keine Fotos, die die App öffnen kann.",
    .import_only_raw =
        "Dort sind nur RAW-Dateien der Kamera. RAW-Dateien lassen sich noch nicht öffnen; "
        "verwenden Sie die JPEG- oder HEIC-Kopien der Kamera.",
    .import_all_known = "Keine neuen Fotos: Sie sind alle schon in der Bibliothek.",
    .imported = {"{n} Foto importiert.", "{n} Fotos importiert.", "{n} Fotos importiert."},
    .already_there = {"{n} war schon in der Bibliothek.", "{n} waren schon in der Bibliothek.",
                      "{n} waren schon in der Bibliothek."},
    .raw_skipped = {"{n} RAW-Datei der Kamera übersprungen.",
                    "{n} RAW-Dateien der Kamera übersprungen.",
                    "{n} RAW-Dateien der Kamera übersprungen."},
    .not_read = {"{n} konnte nicht gelesen werden.", "{n} konnten nicht gelesen werden.",
                 "{n} konnten nicht gelesen werden."},
    .importing = "Importiere {done} von {total}",
    .sample_album = "Sommer in Québec",
    .undone = "Rückgängig: {step}",
    .redone = "Wiederhergestellt: {step}",
    .back_to = "Zurück zu: {step}",
    .sidecars_failed =
        "XMP-Dateien, die nicht geschrieben werden konnten: {n}. Prüfen Sie, ob in die Fotoordner "
        "geschrieben werden kann.",
    .history = "Protokoll",
    .versions = "Versionen",
    .stars = "Sterne: {n}",
    .flag_picked = "Ausgewählt",
    .flag_rejected = "Als nicht verwendet markiert",
    .flag_cleared = "Markierung entfernt",
    .colour_label = "Farbmarkierung",
    .title = "Titel",
    .caption = "Bildunterschrift",
    .keywords_label = "Stichwörter",
    .turn_left = "Nach links drehen",
    .turn_right = "Nach rechts drehen",
    .mirror = "Spiegeln",
    .back_to_original = "Zurück zum Original",
    .photo_removed = "Foto aus der Bibliothek genommen",
    .photos_removed = "Aus der Bibliothek genommene Fotos: {n}",
    .removed_detail = "{what}. Die Dateien sind weiterhin auf Ihrem Computer.",
    .undo = "Rückgängig",
    .version_n = "Version {n}",
    .kept = "Behalten: {name}",
    .keep_this_version = "Diese Version behalten",
    .version_name = "Version: {name}",
    .clear_the_list = "Liste leeren",
    .mask = "Maske",
    .mask_added = "Maske hinzugefügt",
    .mask_deleted = "Maske gelöscht",
    .mask_duplicated = "Maske dupliziert",
    .mask_brush = "Pinsel",
    .mask_gradient = "Verlauf",
    .mask_circle = "Kreis",
    .mask_subject = "Motiv",
    .mask_people = "Personen",
    .everything_else = "Alles andere",
    .duplicate = "Duplizieren",
    .delete_ = "Löschen",
    .spot_changed = "Fleckkorrektur geändert",
    .spot_deleted = "Fleckkorrektur gelöscht",
    .delete_spot = "Diesen Fleck löschen",
    .spots_removed = "Alle Fleckkorrekturen entfernt",
    .remove_all = "Alle entfernen",
    .find_red_eyes = "Rote Augen finden",
    .red_eyes_fixed = "Rote Augen korrigiert",
    .red_eyes_fixed_n = "Rote Augen korrigiert: {n}",
    .no_red_eyes =
        "Es wurden keine roten Augen gefunden. Klicken Sie auf jedes Auge, das es braucht.",
    .looking = "Foto wird untersucht",
    .found_automatically =
        "Automatisch gefunden. Bewegen Sie die Regler, um nur diesen Teil zu ändern.",
    .no_people =
        "Es wurden keine Personen gefunden. Malen Sie den Bereich mit dem Pinsel oder verwenden "
        "Sie einen Verlauf.",
    .no_subject =
        "Nichts hob sich als Motiv hervor. Malen Sie den Bereich mit dem Pinsel oder verwenden Sie "
        "einen Verlauf.",
    .model_damaged =
        "Ein heruntergeladenes Modell war auf diesem Computer beschädigt und wurde entfernt. Laden "
        "Sie es erneut herunter, um es zu verwenden.",
    .look = "Stil: {name}",
    .look_saved = "Stil gespeichert: {name}",
    .looks = "Stile",
    .my_looks = "Meine Stile",
    .my_looks_empty =
        "Stile, die Sie speichern, erscheinen hier. Zuschnitt, Masken und entfernte Flecken werden "
        "nur behalten, wenn Sie sie auswählen.",
    .save_as_look = "Als Stil speichern",
    .look_name_hint = "Name des Stils",
    .auto_tone = "Auto",
    .light_source = "Lichtquelle",
    .brighter = "Heller",
    .darker = "Dunkler",
    .warmer = "Wärmer",
    .cooler = "Kühler",
    .more_contrast = "Mehr Kontrast",
    .brighten_shadows = "Schatten aufhellen",
    .bring_out_sky = "Himmel hervorheben",
    .black_and_white = "Schwarzweiß",
    .colour = "Farbe",
    .colour_or_bw = "Farbe oder Schwarzweiß",
    .remove_fringes = "Farbsäume entfernen",
    .as_it_was_taken = "Wie aufgenommen",
    .edits_copied = "Bearbeitungen kopiert.",
    .copy_edits = "Bearbeitungen kopieren…",
    .matched_edits = "Angeglichene Bearbeitungen",
    .edits_given = "An andere Fotos übertragene Bearbeitungen: {n}",
    .select_two_first =
        "Wählen Sie zuerst zwei oder mehr Fotos aus; das aktuelle Foto gibt seine Bearbeitungen an "
        "die anderen weiter.",
    .tone_curve = "Gradationskurve",
    .colour_mixer = "Farbmischer",
    .colour_grading = "Farbkorrektur",
    .grey_level = "Graustufe",
    .reds = "Rottöne",
    .magentas = "Magentatöne",
    .crop = "Zuschneiden",
    .crop_free = "Frei",
    .crop_as_taken = "Wie aufgenommen",
    .straighten = "Ausrichten",
    .straightened = "Ausgerichtet",
    .level_it = "Waagerecht ausrichten",
    .levelled = "Waagerecht ausgerichtet",
    .no_horizon =
        "Kein klarer Horizont und keine geraden Linien gefunden. Drehen Sie das Foto mit dem "
        "Regler „Ausrichten“.",
    .add_selected = "Ausgewählte Fotos hinzufügen",
    .add_to_album = "Zu Album hinzufügen…",
    .added_to_album = "Zu „{name}“ hinzugefügt: {n}",
    .not_added_to_album = "Die Fotos konnten nicht zu „{name}“ hinzugefügt werden: {error}",
    .create = "Erstellen",
    .delete_album = "Album löschen",
    .keyword_contains = "Stichwort enthält",
    .camera_contains = "Kamera enthält",
    .exporting = "Exportiere {done} von {total}",
    .photos_exported = "Exportierte Fotos: {n}",
    .exported_some =
        "{n} von {total} exportiert. Die anderen fehlen oder konnten nicht gelesen werden.",
    .export_unfinished = "Der Export wurde nicht abgeschlossen.",
    .show_in_folder = "Im Dateimanager zeigen",
    .preparing_print = "Druck wird vorbereitet: {done} von {total}",
    .pdf_saved = "Das PDF ist gespeichert.",
    .pdf_open = "Die Seiten sind in Ihrem PDF-Betrachter geöffnet. Drucken Sie sie von dort.",
    .print_failed = "Der Druck konnte nicht vorbereitet werden.",
    .print_unread = "Fotos, die nicht gelesen werden konnten: {n}. Ihre Plätze bleiben leer.",
};

constexpr Texts texts_de{
    .shell = shell_de,
    .library = library_de,
};

constexpr ComponentTexts components_de{
    .step_counter = "Schritt {current} von {total}",
    .next = "Weiter",
    .back = "Zurück",
    .done = "Fertig",
    .skip_tour = "Tour überspringen",
    .also_called = "Auch genannt: {name}",
    .undo = "Rückgängig",
    .dismiss = "Schließen",
    .reset = "Zurücksetzen",
    .close_guide = "Anleitung schließen",
    .typed_value_hint = "Zahl eingeben oder rechnen, etwa 12+4 oder 50%.",
    .more = "Mehr",
};

}  // namespace ui::texts::lang
