// The German interface texts.
#include "ui/texts/lang/languages.h"

namespace ui::texts::lang {

// Holds the German wording as constexpr records that are put together from the inside out: the
// common button labels go into the shell record, and the shell and library records go into the
// application's main one. That main record also names develop, spot and crop, settings-page and
// export records, while the start screen, component and AI Connect records are not part of it. A
// record has to be declared above the one that names it, so the blocks cannot be reordered freely.
// Words in braces such as {app} are slots for run-time values, so they keep their spelling while
// the German around them may move.
constexpr UiTexts ui_de{
    .ok = "OK",
    .cancel = "Abbrechen",
    .close = "Schließen",
    .menu = "Menü",
};

// Designated initialisers have to follow the member order of the struct, and a string_view member
// left out becomes empty text instead of a compile error. Neighbouring literals join with nothing
// between them, hence the space before the closing quote of a broken line. month_names is one
// string split by commas, so no month may contain one. Abbreviated months carry their own dot and
// date_long adds one only after the day: 5, Aug. and 2031 read "5. Aug. 2031".
// recent_documents_note quotes the file_menu label, so they change together.
// download_rejected_note fits only once the download has been deleted and nothing installed.
constexpr ShellTexts shell_de{
    .ui = ui_de,
    .about_app = "Über {app}",
    .hide_app = "{app} ausblenden",
    .hide_others = "Andere ausblenden",
    .show_all = "Alle einblenden",
    .quit_app = "{app} beenden",
    .services_menu = "Dienste",
    .version_line = "Version {version}",
    .window_menu = "Fenster",
    .minimize_item = "Minimieren",
    .zoom_item = "Zoomen",
    .appearance_title = "Erscheinungsbild",
    .appearance_system = "System",
    .appearance_light = "Hell",
    .appearance_dark = "Dunkel",
    .clear_button = "Leeren",
    .help_menu = "Hilfe",
    .settings_menu = "Einstellungen…",
    .settings_title = "Einstellungen",
    .page_general = "Allgemein",
    .page_appearance = "Darstellung",
    .page_about = "Über",
    .language_title = "Sprache",
    .language_note = "Änderungen gelten sofort.",
    .language_system = "Wie das System ({language})",
    .on_launch_title = "Beim Start der App",
    .on_launch_start_screen = "Startbildschirm zeigen",
    .on_launch_last_document = "Letztes Dokument öffnen",
    .recent_documents = "Zuletzt verwendete Dokumente",
    .recent_documents_note = "Wie viele auf dem Startbildschirm und im Menü „Datei“ erscheinen.",
    .recent_none = "Nicht behalten",
    .colour_scheme = "Farbschema",
    .support_title = "Support",
    .write_to_us = "Schreiben Sie uns",
    .log_files_title = "Protokolldateien",
    .log_files_note = "Der Support kann danach fragen. Sie enthalten keine Dokumentinhalte.",
    .open_folder = "Ordner öffnen",
    .tools_title = "Werkzeuge",
    .today_at = "Heute, {time}",
    .yesterday_at = "Gestern, {time}",
    .month_names = "Jan.,Feb.,März,Apr.,Mai,Juni,Juli,Aug.,Sept.,Okt.,Nov.,Dez.",
    .date_short = "{day}. {month}",
    .date_long = "{day}. {month} {year}",
    .check_for_updates_menu = "Nach Updates suchen…",
    .contact_support_menu = "Support kontaktieren…",
    .update_available = "{app} {version} ist verfügbar",
    .update_downloading = "{app} {version} wird geladen…",
    .update_ready = "{app} {version} kann installiert werden",
    .update_install_note_image =
        "{app} wird beendet und öffnet das Festplattenabbild. Ziehen Sie {app} in „Programme“, um "
        "abzuschließen.",
    .update_install_note = "{app} wird beendet, installiert das Update und öffnet sich wieder.",
    .download_failed = "Das Update konnte nicht geladen werden",
    .download_failed_note = "Prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.",
    .download_rejected = "Der Download hat die Sicherheitsprüfung nicht bestanden",
    .download_rejected_note =
        "Er wurde gelöscht, und nichts wurde installiert. Versuchen Sie es später erneut.",
    .later_button = "Später",
    .download_button = "Laden",
    .install_now = "Jetzt installieren",
    .try_again = "Erneut versuchen",
    .up_to_date_title = "{app} ist aktuell",
    .up_to_date_note = "Version {version} ist die neueste.",
    .check_failed_title = "Suche nach Updates fehlgeschlagen",
    .check_failed_note = "Prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.",
    .updates_unavailable = "Diese Version sucht nicht nach Updates.",
    .auto_check = "Automatisch nach Updates suchen",
    .auto_check_note =
        "Einmal am Tag. Ein Hinweis erscheint, wenn eine neue Version da ist; nichts wird ohne Sie "
        "installiert.",
    .check_now = "Jetzt suchen",
    .checking = "Suche läuft…",
    .file_menu = "Datei",
    .file_menu_alt = "Ablage",
    .close_item = "Schließen",
    .view_menu = "Ansicht",
    .models_title = "Lokale Modelle",
    .model_downloading = "Wird geladen: {n} %",
    .model_downloaded = "Geladen, {size}",
    .model_not_downloaded = "Nicht geladen, {size}",
    .model_unavailable = "Auf diesem Computer nicht verfügbar",
    .model_delete = "Löschen",
    .acknowledgements = "Danksagungen",
    .translation_models = "Übersetzungsmodelle",
    .model_project_licence = "{project}, Lizenz {licence}",
};

// The two Plural members take three forms. German needs only a singular and a plural, so the third
// repeats the second: step_count reads "1 Schritt" but "4 Schritte", and minutes_read is the same
// three times because "Min." does not change. Several sentences quote labels from this same record
// and must follow them when they change: templates_empty names new_title, tour_new_body names
// custom_size, and mode_hint opens its sentences with mode_simple and mode_advanced. read_count
// needs both of its slots filled, so 3 and 12 give "3 von 12 gelesen". sample_copy_failed also has
// a slot, {error}, for the reason of the failure.
constexpr HomeTexts home_de{
    .sample_copy_failed = "Das Beispiel konnte nicht kopiert werden: {error}",
    .cannot_open_kind = "Diese Art von Datei kann die App nicht öffnen.",
    .start_in = "Starten in",
    .switch_anytime = "Sie können jederzeit in der Titelleiste wechseln.",
    .mode_simple = "Einfach",
    .mode_advanced = "Erweitert",
    .show_guides = "Die Anleitung zeigen, wenn eine Aufgabe beginnt",
    .replay_welcome = "Begrüßung und Rundgang wiederholen",
    .replay_welcome_note = "Die kurze Einführung in diese App.",
    .show_tour = "Rundgang zeigen",
    .reduce_motion = "Bewegung reduzieren",
    .reduce_motion_note = "Folgt Ihrer Systemeinstellung, außer Sie schalten es hier ein.",
    .search_tasks_files = "Aufgaben und Dateien suchen",
    .search_tasks_templates_files = "Aufgaben, Vorlagen und Dateien suchen",
    .nav_home = "Start",
    .nav_templates = "Vorlagen",
    .nav_samples = "Beispiele",
    .nav_learn = "Lernen",
    .nav_settings = "Einstellungen",
    .version_label = "Version {version}",
    .home_title = "Was möchten Sie tun?",
    .home_subtitle =
        "Wählen Sie eine Aufgabe, und {app} führt Sie hindurch, oder beginnen Sie von vorn.",
    .tasks_title = "Mit einer Aufgabe beginnen",
    .task_hint = "Öffnet eine kurze Anleitung.",
    .see_all = "Alle zeigen",
    .show_fewer = "Weniger zeigen",
    .new_title = "Neu",
    .custom_size = "Eigene",
    .any_size = "Beliebige Größe",
    .recent_title = "Zuletzt verwendet",
    .open_ellipsis = "Öffnen...",
    .open_label = "Öffnen",
    .recent_empty_title = "Noch keine zuletzt verwendeten Dateien",
    .recent_empty_body =
        "Geöffnete Dateien erscheinen hier. Ziehen Sie eine Datei hierher oder drücken Sie {keys}.",
    .show_in_explorer = "Im Dateimanager zeigen",
    .remove_from_list = "Aus der Liste entfernen",
    .search_none_title = "Nichts gefunden",
    .search_none_body = "Versuchen Sie ein anderes Wort, oder sehen Sie die Vorlagen durch.",
    .your_files = "Ihre Dateien",
    .templates_body = "Fertige Ausgangspunkte. Jede öffnet sich als neue Datei.",
    .templates_empty =
        "Noch keine Vorlagen. Beginnen Sie mit einer Größe in der Zeile „Neu“ auf der Startseite.",
    .samples_body =
        "Kleine Dateien zum Ausprobieren. Sie öffnen sich als Kopien, Sie können also nichts "
        "kaputt machen.",
    .guides_search_hint = "Anleitungen durchsuchen",
    .all_guides = "Alle Anleitungen",
    .guides_none_title = "Keine Anleitung passt zu diesem Wort.",
    .templates_title = "Mit einer Vorlage beginnen",
    .samples_title = "Ein Beispiel ausprobieren",
    .learn_title = "{app} kennenlernen",
    .learn_body =
        "Kurze Anleitungen mit Schritten, denen Sie in der App folgen können. Neu hier? Beginnen "
        "Sie oben.",
    .guides_none_body =
        "Versuchen Sie ein anderes Wort, oder leeren Sie die Suche, um alle Anleitungen zu sehen.",
    .start_here = "Hier beginnen",
    .read_count = "{done} von {all} gelesen",
    .read_mark = "Gelesen",
    .show_me_label = "Zeig es mir",
    .show_me_hint = "Öffnet eine Übungsdatei und zeigt, wo Sie beginnen.",
    .good_to_know = "Gut zu wissen",
    .previous_guide = "Zurück",
    .next_guide = "Weiter",
    .guide_position = "Anleitung {n} von {all}",
    .minutes_read = {"{n} Min. Lesezeit", "{n} Min. Lesezeit", "{n} Min. Lesezeit"},
    .step_count = {"{n} Schritt", "{n} Schritte", "{n} Schritte"},
    .welcome_title = "Willkommen bei {app}",
    .welcome_subtitle = "Zwei kurze Fragen, und es kann losgehen.",
    .welcome_question = "Wie möchten Sie beginnen?",
    .welcome_new = "Ich bin neu bei {craft}",
    .welcome_new_body =
        "Einfacher Modus mit beschrifteten Werkzeugen, einer kurzen Tour und "
        "Schritt-für-Schritt-Anleitungen. Jederzeit umschaltbar.",
    .welcome_experienced = "Ich habe schon mit solchen Apps gearbeitet",
    .welcome_experienced_body =
        "Erweiterter Modus mit allen Werkzeugen und Bereichen. Jederzeit in der Titelleiste "
        "umschaltbar.",
    .welcome_start = "Los geht’s",
    .welcome_skip = "Überspringen",
    .mode_hint =
        "Einfach zeigt die Werkzeuge, die die meisten brauchen. Erweitert zeigt alle Werkzeuge und "
        "Bereiche.",
    .tour_tasks_body =
        "Jede Karte öffnet eine kurze Anleitung, die Sie hindurchführt. Sie können sie jederzeit "
        "schließen.",
    .tour_new_title = "Oder von vorn beginnen",
    .tour_new_body = "Gängige Größen, sofort bereit. Mit „Eigene“ wählen Sie jede Größe.",
    .tour_recent_title = "Ihre zuletzt verwendeten Dateien",
    .tour_recent_body = "Ziehen Sie eine Datei irgendwo auf diese Seite, um sie zu öffnen.",
    .tour_search_title = "Alles finden",
    .tour_search_body =
        "Tippen Sie, was Sie tun möchten. Aufgaben, Vorlagen und Ihre Dateien erscheinen hier.",
};

// Many counts stand after a colon, as in "Gefundene Fotos: {n}", which reads correctly for 1 and
// for 20 and needs no plural forms. Where noun or verb must agree, as in imported or
// already_there, three forms are given and the last two are equal. removed_detail puts a full stop
// after {what}, so the text filled in must come without one, as photo_removed does. The 200 in
// looks_full is plain text and will not follow a changed limit. no_horizon quotes the straighten
// label. delete_ ends in an underscore because delete is a C++ keyword.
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
    .no_library_open = "Keine Bibliothek ist geöffnet.",
    .library_backed_up = "Die Bibliothek wurde gesichert.",
    .library_in_order = "Die Bibliothek ist in Ordnung.",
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
    .looks_full =
        "Sie haben 200 gespeicherte Stile. Löschen Sie einen, um einen weiteren zu speichern.",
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
    .pasted_edits = "Eingefügte Bearbeitungen",
    .edits_pasted = "Bearbeitungen eingefügt.",
    .copy_edits_first = "Kopieren Sie zuerst die Bearbeitungen eines Fotos.",
    .previous_edits = "Bearbeitungen des vorherigen Fotos",
    .version_made =
        "Eine weitere Version wurde erstellt. Sie hat eigene Bearbeitungen und nutzt dieselbe "
        "Datei.",
    .sidecars_written = "XMP-Dateien geschrieben: {n}",
    .remove_question = "Fotos aus der Bibliothek nehmen: {n}?",
    .remove_detail =
        "Die Dateien bleiben auf Ihrem Computer. Ihre Sterne, Stichwörter und Bearbeitungen in "
        "dieser Bibliothek gehen verloren.",
    .remove_confirm = "Aus der Bibliothek entfernen",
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
    .spot_removed = "Fleck entfernt",
    .brush_stroke = "Pinselstrich",
    .canvas_edit = "Bearbeitung",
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
    .original_moved =
        "Die Originaldatei ist nicht mehr dort, wo sie war. Lege sie zurück oder importiere sie "
        "erneut von ihrem neuen Ort.",
    .camera_raw_unread =
        "Camera-Raw-Dateien können noch nicht geöffnet werden. Verwende die JPEG- oder HEIC-Kopie "
        "der Kamera von diesem Foto.",
    .ai_photos = "Fotos: {n}",
    .ai_export = "Exportieren als {format}",
    .ai_choose = "Auswählen…",
    .ai_step = "{step} (KI)",
    .ai_adjust = "Licht- und Farbänderungen",
    .ai_tag = "Sterne, Markierungen, Farben und Stichwörter",
};

// Nested records are given by name, so a wording such as the shell's is edited in its own block
// and not here. group_names is filled by position with 14 names: swapping two still compiles but
// puts them on the wrong groups, and a lost comma joins two neighbours into one and moves the
// later names up a place. mask_amount and local_sharpness are positional too, two names and then
// the description, and German uses the same word for both names. The 100 in
// too_many_export_presets and the keys in status_hint are plain text, to be kept in step by hand.
// empty_narrowed_body repeats the library record's all_photos label.
constexpr Texts texts_de{
    .shell = shell_de,
    .library = library_de,

    // Photo application: menus, look names, colour labels and the preferences tabs.
    .menu_edit = "Bearbeiten",
    .menu_photo = "Foto",
    .menu_library = "Bibliothek",
    .import_photos = "Fotos importieren…",
    .new_library = "Neue Bibliothek…",
    .open_library = "Bibliothek öffnen…",
    .home = "Startseite",
    .export_item = "Exportieren…",
    .export_again = "Erneut mit den letzten Einstellungen exportieren",
    .print = "Drucken …",
    .show_in_file_manager = "Im Dateimanager zeigen",
    .sync_folder = "In diesem Ordner nach neuen Fotos suchen",
    .write_sidecars = "XMP-Dateien jetzt schreiben",
    .remove_from_library = "Aus der Bibliothek entfernen",
    .undo = "Rückgängig",
    .redo = "Wiederholen",
    .select_all = "Alle auswählen",
    .select_only_current = "Nur das aktuelle Foto auswählen",
    .edit_the_photo = "Foto bearbeiten",
    .auto_colour_balance = "Automatischer Farbabgleich",
    .reset = "Zurücksetzen",
    .paste_edits = "Bearbeitungen einfügen",
    .use_previous_edits = "Bearbeitungen des vorigen Fotos übernehmen",
    .match_selected = "Ausgewählte Fotos angleichen…",
    .stars_menu = "Sterne",
    .no_stars = "Keine Sterne",
    .n_stars = "{n} Sterne",
    .colour_label_menu = "Farbmarkierung",
    .no_colour = "Keine Farbe",
    .label_red = "Rot",
    .label_yellow = "Gelb",
    .label_green = "Grün",
    .label_blue = "Blau",
    .label_purple = "Lila",
    .pick = "Auswählen",
    .not_used = "Nicht verwendet",
    .clear_flag = "Markierung entfernen",
    .make_another_version = "Weitere Version anlegen",
    .new_album = "Neues Album",
    .new_smart_album = "Neues intelligentes Album",
    .remove_from_album = "Aus diesem Album entfernen",
    .view_library = "Bibliothek",
    .view_edit = "Bearbeiten",
    .view_map = "Karte",
    .view_slideshow = "Diashow",
    .play_slideshow = "Diashow abspielen",
    .view_grid = "Raster",
    .view_loupe = "Ein Foto, groß",
    .view_compare = "Zwei nebeneinander",
    .view_survey = "Alle ausgewählten",
    .before_after = "Vorher und nachher",
    .split = "Geteilt",
    .side_by_side = "Nebeneinander",
    .show_lost_detail = "Verlorene Details zeigen",
    .actual_or_fit = "Originalpixel oder eingepasst",
    .fit_to_window = "In das Fenster einpassen",
    .tool_crop = "Zuschneiden",
    .tool_spots = "Flecken",
    .tool_masks = "Masken",
    .tool_red_eye = "Rote Augen",
    .toggle_panels = "Seitenleisten ein- oder ausblenden",
    .filmstrip = "Filmstreifen",
    .keyboard_shortcuts = "Tastenkürzel",
    .look_natural = "Natürlich",
    .look_vivid = "Lebendig",
    .look_soft = "Weich",
    .look_golden_hour = "Goldene Stunde",
    .look_cool_morning = "Kühler Morgen",
    .look_landscape = "Landschaft",
    .look_portrait = "Porträt",
    .look_faded_film = "Verblasster Film",
    .look_film = "Film",
    .look_vintage = "Alte Zeiten",
    .look_cinematic = "Kino",
    .look_teal_orange = "Petrol und Orange",
    .look_fresh = "Hell und frisch",
    .look_black_white = "Schwarzweiß",
    .look_bw_strong = "Kräftiges Schwarzweiß",
    .look_bw_soft = "Weiches Schwarzweiß",
    .look_selenium = "Kühl getönt",
    .look_sepia = "Sepia",
    .look_fix_backlight = "Gegenlicht ausgleichen",
    .look_bluer_sky = "Blauerer Himmel",
    .look_less_noise = "Weniger Rauschen",
    .look_other = "Look",
    .tab_library = "Bibliothek",
    .tab_editing = "Bearbeitung",
    .rule_keyword_placeholder = "Zum Beispiel Strand; Eingabetaste drücken",
    .rule_camera_placeholder = "Zum Beispiel Canon; Eingabetaste drücken",
    .help_develop_title = "Bearbeiten",
    .help_develop_body =
        "Beginnen Sie mit Auto und verschieben Sie dann die Regler für Licht und Farbe. Das "
        "Original bleibt unverändert.",
    .help_workspaces_title = "Arbeitsbereiche",
    .help_workspaces_body =
        "Bibliothek zum Finden und Sortieren, Bearbeiten zum Ändern des gewählten Fotos.",
    .no_photo_selected = "Kein Foto ausgewählt",
    .opening_the_photo = "Das Foto wird geöffnet…",
    .no_mask_model =
        "Das Modell dafür konnte nicht installiert werden. Malen Sie den Bereich stattdessen mit "
        "dem Pinsel.",
    .too_many_export_presets =
        "Sie haben 100 Exportvorlagen. Löschen Sie eine, um eine weitere zu sichern.",
    // The library view's switch and grid tiles.
    .file_missing = "Datei fehlt",
    .view_grid_tip = "Viele Fotos auf einmal.",
    .view_loupe_tip = "Zeigt das ausgewählte Foto groß. Doppelklick für einen genaueren Blick.",
    .view_compare_tip =
        "Vergleicht das ausgewählte Foto mit dem nächsten, um das bessere zu behalten.",
    .view_survey_tip =
        "Zeigt alle ausgewählten Fotos auf einmal; entfernen Sie die, die Sie nicht wollen.",
    .loupe_name = "Lupe",
    .survey_name = "Übersicht",
    .develop = develop_de,
    .map_empty_title = "Hier gibt es keine Fotos mit Ort",
    .map_empty_body =
        "Handys und viele Kameras speichern, wo ein Foto aufgenommen wurde. Fotos ohne diese "
        "Angabe erscheinen nicht auf der Karte.",
    .map_back_to_library = "Bibliothek",
    .map_group_tooltip = "{n} Fotos hier. Klicken Sie, um näher heranzugehen.",
    .map_pin_count = "Fotos mit Ort: {n}",
    .map_zoom_out = "Verkleinern",
    .map_zoom_in = "Vergrößern",
    .map_show_all = "Alle zeigen",
    .map_show_all_description = "Verschiebt die Karte so, dass jede Nadel zu sehen ist.",
    .show_on_a_map = "Auf einer Karte zeigen",
    .show_on_a_map_tooltip =
        "Öffnet den Aufnahmeort des Fotos in Ihrer Karten-App oder im Browser.",
    // The edit bar, its toolbar and the empty library.
    .toolbar_before_after_tip =
        "Zeigt das Foto so, wie es aufgenommen wurde, solange es eingeschaltet ist.",
    .toolbar_split_tip = "Linke Hälfte vorher, rechte Hälfte nachher.",
    .toolbar_side_by_side_tip = "Links das Foto vor Ihren Änderungen, rechts danach.",
    .toolbar_crop_tip = "Ränder abschneiden und den Horizont gerade richten.",
    .toolbar_spots_tip = "Entfernt Staub, Makel und kleine Störungen.",
    .toolbar_spots_alias = "Bereichsreparatur",
    .toolbar_masks_tip = "Nur den Himmel, ein Gesicht oder einen gemalten Bereich ändern.",
    .toolbar_masks_alias = "Lokale Anpassungen",
    .toolbar_red_eye_tip =
        "Klicken Sie auf ein Auge, das der Blitz rot gefärbt hat, um es wieder dunkel zu machen.",
    .hint_no_tool = "Doppelklicken Sie auf einen Regler, um ihn zurückzusetzen.",
    .hint_crop =
        "Ziehen Sie die Ecken oder verschieben Sie den Rahmen. Drücken Sie zum Abschluss die "
        "Eingabetaste.",
    .hint_spots =
        "Klicken Sie auf eine Stelle, um sie zu reparieren. Ziehen Sie den zweiten Kreis dorthin, "
        "woher kopiert wird.",
    .hint_brush = "Malen Sie über den Bereich, der sich ändern soll. Halten Sie Alt zum Radieren.",
    .hint_masks =
        "Fügen Sie rechts einen Verlauf, Kreis oder Pinsel hinzu und ziehen Sie dann seine Griffe "
        "auf dem Foto.",
    .hint_red_eye = "Klicken Sie auf jedes rote Auge.",
    .empty_title = "Hier erscheinen Ihre Fotos",
    .empty_body =
        "Importieren Sie einen Ordner mit Fotos oder ziehen Sie Fotos auf dieses Fenster. Ihre "
        "Originale bleiben unverändert.",
    .empty_narrowed_title = "Hier sind keine Fotos",
    .empty_narrowed_body =
        "Nichts passt zu Ihrer Auswahl. Wählen Sie links Alle Fotos oder leeren Sie Suche und "
        "Filter.",
    .empty_import = "Fotos importieren",
    .spots_crop = spots_crop_de,
    .history_intro =
        "Jede Änderung steht hier. Klicken Sie eine an, um zu ihr zurückzukehren; nichts geht "
        "verloren.",
    .versions_intro =
        "Behalten Sie eine Version Ihrer Bearbeitung, um sie später zu vergleichen. Das Foto "
        "selbst wird nie verändert.",
    .no_versions_title = "Noch keine Versionen",
    .no_versions_body =
        "Behalten Sie, wie das Foto jetzt aussieht, und probieren Sie dann etwas anderes.",
    .looks_intro =
        "Die Vorschauen zeigen Ihr Foto. Klicken Sie, um einen Look zu probieren, und noch einmal, "
        "um ihn abzunehmen.",
    .look_strength = "Stärke",
    .look_strength_tip = "Wie stark der Look angewendet wird.",
    // The masks panel.
    .masks_title = "Nur einen Teil des Fotos ändern",
    .masks_hint =
        "Fügen Sie rechts einen Verlauf, einen Kreis oder einen Pinsel hinzu und ziehen Sie dann "
        "seine Griffe auf dem Foto.",
    .subject_mask_tip =
        "Findet das Hauptmotiv mit einem Modell, das auf diesem Computer läuft, sodass Ihre "
        "Änderungen nur es betreffen.",
    .people_mask_tip =
        "Findet jede Person mit einem Modell, das auf diesem Computer läuft, sodass Ihre "
        "Änderungen nur sie betreffen.",
    .mask_eye_tip = "Wirkung zeigen oder ausblenden",
    .no_masks_yet =
        "Noch keine Masken. Fügen Sie einen Verlauf für den Himmel oder einen Kreis für ein "
        "Gesicht hinzu, oder malen Sie mit dem Pinsel.",
    .mask_changes = "Was die Maske ändert",
    .show_the_area = "Bereich zeigen",
    .brush_paint = "Malen",
    .brush_erase = "Radieren",
    .brush_size = "Pinselgröße",
    .mask_amount = {"Stärke", "Stärke", "Wie stark die Änderungen der Maske wirken."},
    .local_sharpness = {"Schärfe", "Schärfe", "Schärft oder glättet innerhalb der Maske."},
    .search_placeholder = "Suche: Name, Stichwort, Kamera, Titel",
    .status_counts = "Fotos: {n}, ausgewählt: {selected}",
    .thumbs_smaller = "Kleinere Vorschaubilder",
    .thumbs_larger = "Größere Vorschaubilder",
    .thumb_size_label = "Größe",
    .status_hint = "1 bis 5 bewertet, P wählt aus, D bearbeitet",
    .rule_any = "Alle",
    // The inspector's information rows, keywords, quick fixes and smart album rules.
    .info_taken = "Aufgenommen",
    .info_camera = "Kamera",
    .info_lens = "Objektiv",
    .info_exposure = "Belichtung",
    .info_size = "Größe",
    .info_file_size = "Dateigröße",
    .info_folder = "Ordner",
    .info_place = "Ort",
    .keywords_empty = "Noch keine Stichwörter. Mit Stichwörtern finden Sie Fotos später wieder.",
    .keywords_hint = "Stichwörter hinzufügen, durch Kommas getrennt",
    .used_before = "Schon verwendet",
    .remove_keyword = "Stichwort entfernen",
    .quick_fixes = "Schnelle Korrekturen",
    .quick_fixes_hint =
        "Gilt für jedes ausgewählte Foto. Für alle Möglichkeiten öffnen Sie Bearbeiten.",
    .apply_a_look = "Einen Look anwenden",
    .smart_rules_title = "Regeln des intelligenten Albums",
    .smart_rules_description = "Fotos, die jede Regel erfüllen, erscheinen von selbst im Album.",
    .rule_stars = "Sterne",
    .rule_flag = "Markierung",
    .rule_label = "Farbmarkierung",
    .rule_edited = "Bearbeitet",
    .rule_taken = "Aufgenommen",
    .rule_yes = "Ja",
    .rule_no = "Nein",
    .rule_last_7_days = "Letzte 7 Tage",
    .rule_last_30_days = "Letzte 30 Tage",
    .rule_last_year = "Letztes Jahr",
    .compare_selected = "Ausgewählt",
    .compare_with = "Verglichen mit",
    .compare_hint =
        "Wählen Sie ein zweites Foto zum Vergleichen: Klicken Sie es im Raster mit gedrückter "
        "Strg-Taste an.",
    .survey_hint = "Wählen Sie im Raster mehrere Fotos aus (Strg-Klick), um sie zusammen zu sehen.",
    .slide_previous = "Vorheriges Foto",
    .slide_next = "Nächstes Foto",
    .slide_play = "Abspielen",
    .slide_pause = "Pause",
    .no_photos_to_show = "Keine Fotos zum Zeigen",
    .slideshow_empty_hint =
        "Wählen Sie Fotos in der Bibliothek aus und kommen Sie dann hierher zurück, um sie zu "
        "zeigen.",
    // The sources sidebar.
    .sources_library = "Bibliothek",
    .sources_folders = "Ordner",
    .sources_albums = "Alben",
    .sources_smart_albums = "Intelligente Alben",
    .sources_import = "Fotos importieren",
    .sources_import_tip =
        "Holt Fotos oder ganze Ordner in Ihre Bibliothek. Ihre Originale bleiben, wo sie sind, und "
        "werden nie verändert.",
    .sources_folder_hint = "Ordner erscheinen hier nach einem Import.",
    .sources_album_hint =
        "Alben sammeln Fotos aus beliebigen Ordnern. Drücken Sie +, um eines anzulegen.",
    .sources_show_inside = "Enthaltene Ordner zeigen",
    .sources_hide_inside = "Enthaltene Ordner ausblenden",
    .sources_rename = "Umbenennen",
    .import_sheet_title = "Fotos importieren",
    .import_in_place_hint =
        "Die Bibliothek merkt sich, wo jedes Foto liegt. Lassen Sie die Dateien dort, damit sie "
        "sie findet.",
    .import_copy_hint =
        "Kopien kommen in Ordner nach Jahr und Tag, für Fotos von einer Speicherkarte. Namen "
        "werden nie überschrieben.",
    .import_folder = "Ordner",
    .import_no_folder = "Kein Ordner gewählt",
    .import_choose = "Wählen…",
    .groups_copy_hint =
        "Wählen Sie, welche Bearbeitungen dieses Fotos kopiert werden. Fügen Sie sie danach in "
        "andere Fotos ein.",
    .groups_match_hint =
        "Die gewählten Bearbeitungen des Fotos, auf dem Sie sind, gehen an jedes andere "
        "ausgewählte Foto.",
    .groups_look_hint =
        "Speichert diese Einstellungen, damit Sie sie mit einem Klick für andere Fotos nutzen "
        "können. Wählen Sie, was der Look enthält.",
    .groups_copy = "Kopieren",
    .groups_apply = "Anwenden",
    .groups_save = "Speichern",
    .groups_all = "Alle",
    .groups_none = "Keine",
    .group_names = {"Weißabgleich", "Helligkeit und Ton", "Details und Farbstärke", "Tonkurve",
                    "Farbmischer und Schwarzweiß", "Farbabstufung", "Schärfen und Rauschen",
                    "Objektiv", "Perspektive", "Effekte", "Kamerafarben", "Zuschnitt und Drehung",
                    "Masken", "Entfernte Flecken"},
    .settings_pages = settings_pages_de,
    // End of the photo application's menus, look names and tabs.
    .export_sheet = export_de,
};

// This record is not reached through texts_de, so its undo and reset labels are separate strings
// from the ones there, and a change of wording has to be made in both places. step_counter takes
// the current step first and the total second: 2 and 5 give "Schritt 2 von 5". The samples in
// typed_value_hint, 12+4 and 50%, are literal text without slots. They tell the user that sums and
// percentages can be typed, so they have to match what the number fields accept.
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

// {client} and {clients} are different slots: chip_connected, chip_working and approval_title name
// one client, while state_connected has room for a list. {assistant} is used in the messages about
// setting up or removing. setup_note quotes the set_up_button label, so the two change together.
// setup_failed tells the user that the assistant's settings are as they were, so it fits only a
// failure that left them untouched. approval_more closes a shortened list: with 3 entries left
// over it reads "und 3 weitere". allow_once and allow_session differ in how long consent lasts,
// and session_allowed_note describes the state after the longer one.
constexpr AiConnectTexts ai_connect_de{
    .ai_connect = "AI Connect",
    .menu_turn_on = "Für diese Sitzung einschalten",
    .menu_turn_off = "AI Connect ausschalten",
    .menu_settings = "AI-Connect-Einstellungen…",
    .page_intro =
        "Lassen Sie einen KI-Assistenten auf diesem Computer, etwa Claude oder Codex, mit {app} "
        "arbeiten. Er kann die geöffneten Dokumente lesen und die Änderungen vornehmen, die Sie "
        "erlauben. Jede Änderung lässt sich widerrufen.",
    .state_on = "Für diese Sitzung an",
    .state_on_note =
        "Bleibt an, bis Sie es ausschalten oder {app} beenden. Beim Ausschalten wird die "
        "Verbindung sofort getrennt.",
    .state_off = "Aus",
    .state_waiting = "Warten auf einen Assistenten",
    .state_connected = "Verbunden: {clients}",
    .could_not_start =
        "AI Connect konnte nicht starten. Versuchen Sie es erneut oder starten Sie {app} neu.",
    .session_allowed_note = "Änderungen sind bis zum Ende dieser Sitzung ohne Nachfrage erlaubt.",
    .ask_every_time_label = "Jedes Mal fragen",
    .assistants_heading = "Assistenten auf diesem Computer",
    .setup_note =
        "„Einrichten“ fügt {app} zum Assistenten hinzu. Starten Sie den Assistenten danach neu.",
    .assistant_not_found = "Auf diesem Computer nicht gefunden",
    .assistant_not_set_up = "Noch nicht eingerichtet",
    .assistant_set_up = "Eingerichtet",
    .assistant_set_up_elsewhere = "Für {app} in einem anderen Ordner eingerichtet",
    .assistant_unreadable = "Die Einstellungsdatei konnte nicht gelesen werden",
    .temporary_place =
        "{app} läuft aus einem temporären Ordner. Verschieben Sie es in einen eigenen Ordner, "
        "öffnen Sie es dort und richten Sie dann Assistenten ein.",
    .set_up_button = "Einrichten",
    .update_button = "Aktualisieren",
    .remove_button = "Entfernen",
    .setup_done = "Fertig. Starten Sie {assistant} neu, um abzuschließen.",
    .remove_done = "Entfernt. Starten Sie {assistant} neu, um abzuschließen.",
    .setup_failed =
        "Die Einstellungen von {assistant} konnten nicht geändert werden. Sie bleiben, wie sie "
        "waren.",
    .claude_desktop_name = "Claude Desktop",
    .codex_name = "Codex",
    .other_assistants = "Andere Assistenten",
    .copy_note =
        "Kopieren Sie die Einstellungen und fügen Sie sie in eine App ein, die mit MCP-Servern "
        "arbeitet.",
    .copy_button = "Einstellungen kopieren",
    .copied = "Kopiert",
    .chip_on = "AI Connect an",
    .chip_connected = "{client} verbunden",
    .chip_working = "{client} arbeitet",
    .chip_tip =
        "AI Connect ist für diese Sitzung an. Klicken Sie, um zu sehen, wer verbunden ist, oder um "
        "es auszuschalten.",
    .approval_title = "{client} möchte Folgendes tun",
    .approval_document = "Dokument: {name}",
    .approval_undo_note = "Sie können dies danach mit „Widerrufen“ rückgängig machen.",
    .approval_more = "und {count} weitere",
    .allow_once = "Einmal erlauben",
    .allow_session = "Für diese Sitzung erlauben",
    .dont_allow = "Nicht erlauben",
};

}  // namespace ui::texts::lang
