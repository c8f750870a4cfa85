/*
 * Holds the wording of the guides, the part help and the task checklists in seven languages. Each
 * language is one constant table of the same shape, and GUIDE_TEXTS at the end hands out a pointer
 * to each, in a fixed order. Guides, steps and tasks carry no identifier of their own, so their
 * position is what ties the same entry together across the tables. A guide added, removed or moved
 * in one table therefore has to be changed in the same place in all of them. Nothing is computed
 * here.
 */
#include "app/guide_texts.h"

namespace photo_app {

namespace {

// Square brackets enclose the name of a control and {key:...} names a key; both marks are part of
// the text and have to stay paired. Neighbouring literals join with nothing between them, so the
// space before a closing quote matters: "[Last " and "import]" make [Last import]. A comma
// forgotten between two steps still compiles and silently turns them into one. Fields must keep
// the order in which GuideTexts declares them, and a field left out may compile without its text.
// The part help for albums has a title but no body, here and in the other tables.
constexpr GuideTexts en{
    .guides = {{
        {.title = "Bring in your photos",
         .summary = "Add a folder or a camera card to your library.",
         .paragraph = "The library keeps track of your photos and your edits. Importing adds "
                      "photos to it; your original files are never changed.",
         .steps = {"Press {key:secondary-shift-i} or click [Import photos], then choose photos "
                   "or whole folders.",
                   "Choose [Leave them where they are] for photos already on your computer, or "
                   "[Copy into a folder] for a camera card.",
                   "Start the import. The photos appear in the grid as they arrive, under [Last "
                   "import] on the left.",
                   "To try things first, open a photo from [Samples]: the whole trip comes in "
                   "as the album Summer in Quebec."},
         .tip = "Raw camera files are skipped for now. Import the JPEG or HEIC versions the "
                "camera saved beside them."},
        {.title = "Find your way around",
         .summary = "Library to sort, Edit to change, Slideshow to show.",
         .paragraph = "There are three workspaces, switched at the top of the window: [Library] "
                      "for finding and sorting, [Edit] for changing one photo and [Slideshow] "
                      "for showing them.",
         .steps = {"In [Library], choose [All photos], a folder or an album on the left.",
                   "Press {key:g} for the grid, {key:e} to see one photo large, and {key:left} "
                   "or {key:right} to move between photos.",
                   "Use the filters above the grid, such as [Picked] or [3 stars and up], to "
                   "see fewer photos.",
                   "Press {key:d} to open the selected photo in [Edit], and "
                   "{key:secondary-alt-1} to go back to [Library].",
                   "Press {key:tab} to hide the side panels and give the photo the whole "
                   "window."},
         .tip = "Press {key:secondary-/} to see every keyboard shortcut on one page."},
        {.title = "Edit a photo",
         .summary = "Sliders that never change the original.",
         .paragraph = "Every edit is a set of slider positions kept in the library. The "
                      "original file stays as it was, so you can go back at any time.",
         .steps = {"Select a photo and press {key:d} to open it in [Edit].",
                   "Press [Auto] ({key:secondary-shift-u}) for a starting point based on the "
                   "photo itself.",
                   "Fine-tune [Brightness], [Contrast] and [Shadows] under [Light], then "
                   "[Warmth] and [Saturation] under [Colour].",
                   "Press {key:\\} to see the photo as it was taken, or click [Before and "
                   "after].",
                   "Double-click a slider to reset it. [Reset] ({key:secondary-shift-r}) takes "
                   "every edit off."},
         .tip = "{key:secondary-z} undoes one step at a time, and the [History] tab on the "
                "left lists every change."},
        {.title = "Export and share",
         .summary = "New files with your edits, at the right size.",
         .paragraph = "Export writes new files with your edits applied. The originals are not "
                      "touched, so you can export as often as you like.",
         .steps = {"Select one or more photos and press {key:secondary-shift-e}, or click "
                   "[Export] at the top right.",
                   "Pick a ready-made choice such as [For the web] or [For Instagram], or set "
                   "the [Size] and [Quality] yourself.",
                   "Add a [Watermark] if the photos will be shared publicly.",
                   "Choose a folder and export. A message tells you when the files are ready."},
         .tip = "{key:secondary-alt-shift-e} exports again with the last settings, which is "
                "quick for a series."},
        {.title = "Rate and pick your best",
         .summary = "Stars, flags and colours sort the keepers from the rest.",
         .paragraph = "Go through a shoot once and mark what you want to keep. Then let the "
                      "filters show only those photos.",
         .steps = {"Press {key:1} to {key:5} to give stars and {key:0} to take them off.",
                   "Press {key:p} to pick a photo and {key:x} to mark it not used. {key:u} "
                   "clears the flag.",
                   "Keys {key:6} to {key:9} add a colour label. Give each colour your own "
                   "meaning, such as to print.",
                   "Click [Picked] or [3 stars and up] above the grid to see only your best."},
         .tip = "Photos marked not used are not deleted. In [Advanced] mode, the [Not used] "
                "filter shows them again."},
        {.title = "Compare look-alikes",
         .summary = "See similar photos together and keep the best one.",
         .paragraph = "When you took several shots of the same moment, putting them side by "
                      "side makes the sharpest one easy to spot.",
         .steps = {"Click a photo, then hold Ctrl and click a similar one.",
                   "Press {key:c} to see the two side by side. Double-click a spot to zoom both "
                   "in on it.",
                   "To look at more at once, select several and press {key:n}. Remove the ones "
                   "you do not want.",
                   "Pick the winner with {key:p} and mark the others with {key:x}."},
         .tip = "Press {key:e} to go back to one photo, or {key:g} for the grid."},
        {.title = "Group photos in albums",
         .summary = "Albums, smart albums and keywords.",
         .paragraph = "Albums gather photos from any folder without moving them, and a photo "
                      "can be in several albums.",
         .steps = {"Press {key:secondary-n} for a [New album] and give it a name.",
                   "Select photos and choose [Add to album] to put them in.",
                   "A smart album ({key:secondary-alt-n}) fills itself by rules, such as four "
                   "stars and up or taken this year.",
                   "Type keywords in the info panel on the right. [Keywords] on the left lists "
                   "them all."},
         .tip = "The search finds photos by keyword, so a few words per photo save time "
                "later."},
        {.title = "Fix a dark photo",
         .summary = "Bring back detail without losing the bright parts.",
         .paragraph = "Raise the shadows rather than the whole picture, and the bright parts, "
                      "such as lamps and sky, keep their colour.",
         .steps = {"Open the photo in [Edit] and press [Auto].",
                   "Raise [Shadows] until the dark areas show detail. Lower [Highlights] if "
                   "bright parts turn white.",
                   "If the whole photo is still too dark, raise [Brightness] a little.",
                   "Press {key:j} to show lost detail: parts that turned pure white or pure "
                   "black light up in colour."},
         .tip = "In [Simple] mode, [Brighten shadows] does step 2 in one click."},
        {.title = "Try a look",
         .summary = "A whole style in one click, at the strength you like.",
         .paragraph = "A look sets many sliders at once, like a film or a mood. Each one is "
                      "previewed on your own photo, so you see the result before you choose.",
         .steps = {"Open a photo in [Edit]. The [Looks] tab on the left shows each look on "
                   "your photo.",
                   "Click a look to try it, and click it again to take it off.",
                   "Set how strongly it applies with [Strength].",
                   "Like your own edits? [Save as a look] keeps them for other photos.",
                   "To give other photos the same edits, {key:secondary-shift-c} copies them "
                   "and {key:secondary-shift-v} pastes them."},
         .tip = "A look is just slider positions: after trying one, you can still change any "
                "slider."},
        {.title = "Make it black and white",
         .summary = "Choose how each colour turns grey.",
         .paragraph = "Without colour, a photo lives on light and contrast. Deciding which "
                      "colours turn light or dark grey gives the picture its shape.",
         .steps = {"Press {key:v}, or choose [Black and white] under [Colour] in [Edit].",
                   "In [Advanced] mode, open [Colour mixer] and drag a colour's [Grey level] to "
                   "make that colour lighter or darker.",
                   "Raise [Contrast] for a bolder picture, or try the looks [Strong black and "
                   "white] and [Sepia]."},
         .tip = "Skies turn dramatic when you darken blue in the mixer."},
        {.title = "Straighten and crop",
         .summary = "Level the horizon and frame what matters.",
         .paragraph = "A level horizon and a tighter frame often help a photo more than any "
                      "colour change. Cropping never deletes anything: you can change it later.",
         .steps = {"Open the photo in [Edit] and press {key:r} or click [Crop].",
                   "Click [Level it] to straighten the horizon automatically, or drag "
                   "[Straighten] yourself.",
                   "Pick a [Shape], such as 4:5 for Instagram, or [As taken] to keep the "
                   "original one.",
                   "Drag the corners or move the frame, then press {key:enter}."},
         .tip = "Open [Crop] again at any time to change the frame; the parts you cut away are "
                "still there."},
        {.title = "Change only part of a photo",
         .summary = "Darken a sky, lift a face, paint where you need it.",
         .paragraph = "A mask limits a change to one area. Each mask has its own sliders, so a "
                      "bright sky and a dark field can each get what they need.",
         .steps = {"Open the photo in [Edit] and press {key:m} or click [Masks].",
                   "Add a [Gradient] for a sky, a [Circle] for a face, or a [Brush] to paint an "
                   "area.",
                   "Or let [Subject] or [People] find the area for you.",
                   "Drag the mask's handles on the photo, then move its sliders, such as "
                   "[Brightness] or [Warmth].",
                   "Turn on [Show the area] to see what the mask covers, and [Everything else] "
                   "to flip it."},
         .tip = "The horse photo is a good start: a gradient from the top darkens its bright "
                "sky in one drag."},
        {.title = "Remove spots and dust",
         .summary = "Click a spot and it is covered.",
         .paragraph = "[Spots] covers dust on the lens, a blemish or a small distraction with a "
                      "nearby part of the photo. Like every edit, it can be changed or removed "
                      "later.",
         .steps = {"Open the photo in [Edit] and press {key:q} or click [Spots].",
                   "Click a spot. It is covered with a nearby part of the photo.",
                   "If the patch does not match, drag the second circle to a better area.",
                   "Press {key:enter} when you are done."},
         .tip = "In [Advanced] mode, [Red eye] darkens eyes that a flash lit red."},
    }},
    .section_sort = "Sort and find",
    .section_light = "Light and colour",
    .section_frame = "Fix and frame",
    .help_sources_title = "Library",
    .help_sources_body = "Folders, albums and your last import are listed here.",
    .help_albums_title = "Albums",
    .help_export_title = "Export",
    .help_export_body =
        "Saves the selected photos with your edits as new files. The originals stay as they are.",
    .help_filters_title = "Stars",
    .help_filters_body = "Show only picked photos or the ones with three stars and up.",
    .help_looks_title = "Looks",
    .help_looks_body =
        "Each look is shown on your photo. Click one to try it, again to take it off.",
    .help_crop_title = "Crop",
    .help_crop_body = "Cut away the edges and straighten the horizon.",
    .help_masks_title = "Masks",
    .help_masks_body = "Change only the sky, a face or any part you paint.",
    .help_spots_title = "Spots",
    .help_spots_body = "Removes dust, blemishes and small distractions.",
    .craft = "photo editing",
    .tasks = {{
        {"Import your photos", "Bring in a folder or a camera card. Your originals stay safe."},
        {"Make it pop in one click",
         "Auto, then a look that suits it, compared with the original."},
        {"Fix a dark photo", "Lift the shadows and brightness without losing the sky."},
        {"Straighten and crop", "Level a tilted horizon and frame what matters."},
        {"Make it black and white",
         "Turn a photo black and white and choose how each colour turns grey."},
        {"Share for Instagram", "Crop to 4 by 5 and export at the size Instagram wants."},
        {"Find your best shots", "Rate with stars, pick favourites and compare look-alikes."},
    }},
    .step_import = "Import a folder of photos",
    .step_rate = "Give a photo stars (keys 1 to 5)",
    .step_keywords = "Add a keyword",
    .step_album = "Put photos in an album",
    .step_open = "Open a photo in Edit",
    .step_auto = "Press Auto",
    .step_look = "Try a look",
    .step_compare = "Compare before and after",
    .step_export = "Export it",
    .step_brighten = "Raise Brightness or Shadows",
    .step_straighten = "Level the horizon",
    .step_crop = "Drag the frame to crop",
    .step_bw = "Switch to black and white",
    .step_crop_4_5 = "Frame it in 4 by 5",
    .step_export_instagram = "Export with For Instagram",
    .step_pick = "Pick a favourite (key P)",
    .step_compare_two = "Compare two look-alikes (key C)",
};

// Addresses the reader with the formal Sie. Names in brackets are translated, but the words inside
// {key:...} stay as in English; only their place in the sentence follows German word order. A
// bracketed name need not be unique: [Verlauf] is the history tab in the editing guide and the
// gradient in the mask guide, so a search and replace on it would hit both. The Ctrl key of the
// comparison guide is plain text, not a key mark, and is therefore translated by hand as Strg.
constexpr GuideTexts de{
    .guides = {{
        {.title = "Fotos hereinholen",
         .summary = "Einen Ordner oder eine Speicherkarte zur Bibliothek hinzufügen.",
         .paragraph = "Die Bibliothek behält Ihre Fotos und Bearbeitungen im Blick. Beim "
                      "Importieren kommen Fotos hinzu; Ihre Originaldateien werden nie verändert.",
         .steps = {"Drücken Sie {key:secondary-shift-i} oder klicken Sie auf [Fotos "
                   "importieren] und wählen Sie Fotos oder ganze Ordner.",
                   "Wählen Sie [Dort lassen, wo sie sind] für Fotos auf Ihrem Computer oder [In "
                   "einen Ordner kopieren] für eine Speicherkarte.",
                   "Starten Sie den Import. Die Fotos erscheinen nach und nach im Raster, links "
                   "unter [Letzter Import].",
                   "Zum Ausprobieren öffnen Sie ein Foto aus [Beispiele]: Die ganze Reise kommt "
                   "als Album Sommer in Quebec herein."},
         .tip = "Raw-Dateien werden vorerst übersprungen. Importieren Sie die JPEG- oder "
                "HEIC-Fassungen, die die Kamera daneben gespeichert hat."},
        {.title = "Sich zurechtfinden",
         .summary = "Bibliothek zum Sortieren, Bearbeiten zum Ändern, Diashow zum Zeigen.",
         .paragraph = "Es gibt drei Arbeitsbereiche, oben im Fenster umgeschaltet: [Bibliothek] "
                      "zum Finden und Sortieren, [Bearbeiten] zum Ändern eines Fotos und "
                      "[Diashow] zum Zeigen.",
         .steps = {"Wählen Sie in [Bibliothek] links [Alle Fotos], einen Ordner oder ein Album.",
                   "Drücken Sie {key:g} für das Raster, {key:e} für ein großes Foto und "
                   "{key:left} oder {key:right}, um zwischen Fotos zu wechseln.",
                   "Mit den Filtern über dem Raster, etwa [Ausgewählt] oder [Ab 3 Sternen], "
                   "sehen Sie weniger Fotos.",
                   "Drücken Sie {key:d}, um das gewählte Foto in [Bearbeiten] zu öffnen, und "
                   "{key:secondary-alt-1}, um zur [Bibliothek] zurückzukehren.",
                   "Drücken Sie {key:tab}, um die Seitenleisten auszublenden und dem Foto das "
                   "ganze Fenster zu geben."},
         .tip = "Drücken Sie {key:secondary-/}, um alle Tastenkürzel auf einer Seite zu sehen."},
        {.title = "Ein Foto bearbeiten",
         .summary = "Regler, die das Original nie verändern.",
         .paragraph = "Jede Bearbeitung ist eine Reihe von Reglerstellungen in der Bibliothek. "
                      "Die Originaldatei bleibt, wie sie war, Sie können also jederzeit zurück.",
         .steps = {"Wählen Sie ein Foto und drücken Sie {key:d}, um es in [Bearbeiten] zu "
                   "öffnen.",
                   "Drücken Sie [Auto] ({key:secondary-shift-u}) für einen Ausgangspunkt, der "
                   "auf dem Foto selbst beruht.",
                   "Verfeinern Sie [Helligkeit], [Kontrast] und [Schatten] unter [Licht], dann "
                   "[Wärme] und [Sättigung] unter [Farbe].",
                   "Drücken Sie {key:\\}, um das Foto wie aufgenommen zu sehen, oder klicken Sie "
                   "auf [Vorher und nachher].",
                   "Doppelklicken Sie auf einen Regler, um ihn zurückzusetzen. [Zurücksetzen] "
                   "({key:secondary-shift-r}) nimmt alle Bearbeitungen zurück."},
         .tip = "{key:secondary-z} widerruft einen Schritt nach dem anderen, und der Reiter "
                "[Verlauf] links listet jede Änderung."},
        {.title = "Exportieren und teilen",
         .summary = "Neue Dateien mit Ihren Bearbeitungen, in der passenden Größe.",
         .paragraph = "Der Export schreibt neue Dateien mit Ihren Bearbeitungen. Die Originale "
                      "bleiben unberührt, Sie können also so oft exportieren, wie Sie möchten.",
         .steps = {"Wählen Sie ein oder mehrere Fotos und drücken Sie {key:secondary-shift-e} "
                   "oder klicken Sie oben rechts auf [Exportieren].",
                   "Nehmen Sie eine fertige Wahl wie [Für das Web] oder [Für Instagram] oder "
                   "stellen Sie [Größe] und [Qualität] selbst ein.",
                   "Fügen Sie ein [Wasserzeichen] hinzu, wenn die Fotos öffentlich geteilt "
                   "werden.",
                   "Wählen Sie einen Ordner und exportieren Sie. Eine Meldung sagt Ihnen, wann "
                   "die Dateien fertig sind."},
         .tip = "{key:secondary-alt-shift-e} exportiert erneut mit den letzten Einstellungen, "
                "das geht bei einer Serie schnell."},
        {.title = "Bewerten und die besten wählen",
         .summary = "Sterne, Markierungen und Farben trennen die Guten vom Rest.",
         .paragraph = "Gehen Sie eine Aufnahmeserie einmal durch und markieren Sie, was Sie "
                      "behalten möchten. Dann zeigen die Filter nur diese Fotos.",
         .steps = {"Drücken Sie {key:1} bis {key:5} für Sterne und {key:0}, um sie zu "
                   "entfernen.",
                   "Drücken Sie {key:p}, um ein Foto auszuwählen, und {key:x}, um es als nicht "
                   "verwendet zu markieren. {key:u} entfernt die Markierung.",
                   "Die Tasten {key:6} bis {key:9} vergeben eine Farbmarkierung. Geben Sie jeder "
                   "Farbe Ihre eigene Bedeutung, etwa zum Drucken.",
                   "Klicken Sie über dem Raster auf [Ausgewählt] oder [Ab 3 Sternen], um nur "
                   "Ihre besten zu sehen."},
         .tip = "Als nicht verwendet markierte Fotos werden nicht gelöscht. Im Modus "
                "[Erweitert] zeigt der Filter [Nicht verwendet] sie wieder."},
        {.title = "Ähnliche Fotos vergleichen",
         .summary = "Ähnliche Fotos zusammen sehen und das beste behalten.",
         .paragraph = "Wenn Sie denselben Moment mehrmals aufgenommen haben, lässt sich das "
                      "schärfste Foto nebeneinander leicht erkennen.",
         .steps = {"Klicken Sie auf ein Foto, halten Sie dann Strg gedrückt und klicken Sie auf "
                   "ein ähnliches.",
                   "Drücken Sie {key:c}, um beide nebeneinander zu sehen. Ein Doppelklick auf "
                   "eine Stelle zoomt beide dorthin.",
                   "Um mehr auf einmal anzusehen, wählen Sie mehrere und drücken {key:n}. "
                   "Entfernen Sie die, die Sie nicht wollen.",
                   "Wählen Sie den Sieger mit {key:p} und markieren Sie die anderen mit "
                   "{key:x}."},
         .tip = "Drücken Sie {key:e} für ein einzelnes Foto oder {key:g} für das Raster."},
        {.title = "Fotos in Alben ordnen",
         .summary = "Alben, intelligente Alben und Stichwörter.",
         .paragraph = "Alben sammeln Fotos aus beliebigen Ordnern, ohne sie zu verschieben, und "
                      "ein Foto kann in mehreren Alben sein.",
         .steps = {"Drücken Sie {key:secondary-n} für ein [Neues Album] und geben Sie ihm einen "
                   "Namen.",
                   "Wählen Sie Fotos und dann [Zum Album hinzufügen], um sie hineinzulegen.",
                   "Ein intelligentes Album ({key:secondary-alt-n}) füllt sich nach Regeln, "
                   "etwa ab vier Sternen oder in diesem Jahr aufgenommen.",
                   "Tippen Sie Stichwörter im Infobereich rechts. [Stichwörter] links listet "
                   "sie alle."},
         .tip = "Die Suche findet Fotos nach Stichwort, ein paar Wörter pro Foto sparen also "
                "später Zeit."},
        {.title = "Ein dunkles Foto retten",
         .summary = "Details zurückholen, ohne die hellen Stellen zu verlieren.",
         .paragraph = "Heben Sie die Schatten statt des ganzen Bildes an, dann behalten helle "
                      "Stellen wie Lampen und Himmel ihre Farbe.",
         .steps = {"Öffnen Sie das Foto in [Bearbeiten] und drücken Sie [Auto].",
                   "Heben Sie [Schatten] an, bis die dunklen Bereiche Details zeigen. Senken Sie "
                   "[Lichter], wenn helle Stellen weiß werden.",
                   "Ist das ganze Foto noch zu dunkel, heben Sie [Helligkeit] etwas an.",
                   "Drücken Sie {key:j}, um verlorene Details zu zeigen: rein weiße oder rein "
                   "schwarze Stellen leuchten farbig auf."},
         .tip = "Im Modus [Einfach] erledigt [Schatten aufhellen] Schritt 2 mit einem Klick."},
        {.title = "Einen Look ausprobieren",
         .summary = "Ein ganzer Stil mit einem Klick, in der Stärke, die Ihnen gefällt.",
         .paragraph = "Ein Look setzt viele Regler auf einmal, wie ein Film oder eine Stimmung. "
                      "Jeder wird auf Ihrem eigenen Foto gezeigt, Sie sehen das Ergebnis also vor "
                      "der Wahl.",
         .steps = {"Öffnen Sie ein Foto in [Bearbeiten]. Der Reiter [Looks] links zeigt jeden "
                   "Look auf Ihrem Foto.",
                   "Klicken Sie auf einen Look, um ihn auszuprobieren, und noch einmal, um ihn "
                   "zu entfernen.",
                   "Stellen Sie mit [Stärke] ein, wie stark er wirkt.",
                   "Gefallen Ihnen Ihre eigenen Bearbeitungen? [Als Look speichern] behält sie "
                   "für andere Fotos.",
                   "Um anderen Fotos dieselben Bearbeitungen zu geben, kopiert "
                   "{key:secondary-shift-c} sie und {key:secondary-shift-v} fügt sie ein."},
         .tip = "Ein Look ist nur eine Reihe von Reglerstellungen: Danach können Sie jeden "
                "Regler noch ändern."},
        {.title = "In Schwarzweiß verwandeln",
         .summary = "Wählen Sie, wie jede Farbe zu Grau wird.",
         .paragraph = "Ohne Farbe lebt ein Foto von Licht und Kontrast. Welche Farben hell- oder "
                      "dunkelgrau werden, gibt dem Bild seine Form.",
         .steps = {"Drücken Sie {key:v} oder wählen Sie [Schwarzweiß] unter [Farbe] in "
                   "[Bearbeiten].",
                   "Öffnen Sie im Modus [Erweitert] den [Farbmischer] und ziehen Sie die "
                   "[Graustufe] einer Farbe, um sie heller oder dunkler zu machen.",
                   "Heben Sie [Kontrast] für ein kräftigeres Bild an oder probieren Sie die "
                   "Looks [Kräftiges Schwarzweiß] und [Sepia]."},
         .tip = "Himmel wirken dramatisch, wenn Sie Blau im Mischer abdunkeln."},
        {.title = "Gerade richten und zuschneiden",
         .summary = "Den Horizont ausrichten und das Wichtige einrahmen.",
         .paragraph = "Ein gerader Horizont und ein engerer Ausschnitt helfen einem Foto oft "
                      "mehr als jede Farbänderung. Zuschneiden löscht nie etwas: Sie können es "
                      "später ändern.",
         .steps = {"Öffnen Sie das Foto in [Bearbeiten] und drücken Sie {key:r} oder klicken Sie "
                   "auf [Zuschneiden].",
                   "Klicken Sie auf [Ausrichten], um den Horizont automatisch gerade zu richten, "
                   "oder ziehen Sie [Gerade richten] selbst.",
                   "Wählen Sie eine [Form], etwa 4:5 für Instagram, oder [Wie aufgenommen], um "
                   "die ursprüngliche zu behalten.",
                   "Ziehen Sie die Ecken oder verschieben Sie den Rahmen und drücken Sie dann "
                   "{key:enter}."},
         .tip = "Öffnen Sie [Zuschneiden] jederzeit erneut, um den Rahmen zu ändern; die "
                "abgeschnittenen Teile sind noch da."},
        {.title = "Nur einen Teil des Fotos ändern",
         .summary = "Einen Himmel abdunkeln, ein Gesicht aufhellen, malen, wo es nötig ist.",
         .paragraph = "Eine Maske beschränkt eine Änderung auf einen Bereich. Jede Maske hat "
                      "eigene Regler, so bekommen ein heller Himmel und ein dunkles Feld jeweils, "
                      "was sie brauchen.",
         .steps = {"Öffnen Sie das Foto in [Bearbeiten] und drücken Sie {key:m} oder klicken Sie "
                   "auf [Masken].",
                   "Fügen Sie einen [Verlauf] für einen Himmel, einen [Kreis] für ein Gesicht "
                   "oder einen [Pinsel] zum Malen eines Bereichs hinzu.",
                   "Oder lassen Sie [Motiv] oder [Personen] den Bereich für Sie finden.",
                   "Ziehen Sie die Griffe der Maske auf dem Foto und bewegen Sie dann ihre "
                   "Regler, etwa [Helligkeit] oder [Wärme].",
                   "Schalten Sie [Bereich zeigen] ein, um zu sehen, was die Maske abdeckt, und "
                   "[Alles andere], um sie umzukehren."},
         .tip = "Das Pferdefoto ist ein guter Anfang: Ein Verlauf von oben dunkelt seinen "
                "hellen Himmel mit einem Zug ab."},
        {.title = "Flecken und Staub entfernen",
         .summary = "Auf einen Fleck klicken, und er ist verdeckt.",
         .paragraph = "[Flecken] verdeckt Staub auf dem Objektiv, einen Makel oder eine kleine "
                      "Ablenkung mit einem nahen Teil des Fotos. Wie jede Bearbeitung lässt es "
                      "sich später ändern oder entfernen.",
         .steps = {"Öffnen Sie das Foto in [Bearbeiten] und drücken Sie {key:q} oder klicken Sie "
                   "auf [Flecken].",
                   "Klicken Sie auf einen Fleck. Er wird mit einem nahen Teil des Fotos "
                   "verdeckt.",
                   "Passt das Stück nicht, ziehen Sie den zweiten Kreis an eine bessere Stelle.",
                   "Drücken Sie {key:enter}, wenn Sie fertig sind."},
         .tip = "Im Modus [Erweitert] dunkelt [Rote Augen] Augen ab, die ein Blitz rot "
                "erleuchtet hat."},
    }},
    .section_sort = "Sortieren und finden",
    .section_light = "Licht und Farbe",
    .section_frame = "Korrigieren und rahmen",
    .help_sources_title = "Bibliothek",
    .help_sources_body = "Hier stehen Ordner, Alben und Ihr letzter Import.",
    .help_albums_title = "Alben",
    .help_export_title = "Exportieren",
    .help_export_body =
        "Speichert die gewählten Fotos mit Ihren Bearbeitungen als neue Dateien. "
        "Die Originale bleiben, wie sie sind.",
    .help_filters_title = "Sterne",
    .help_filters_body = "Nur ausgewählte Fotos oder die mit drei Sternen und mehr zeigen.",
    .help_looks_title = "Looks",
    .help_looks_body =
        "Jeder Look wird auf Ihrem Foto gezeigt. Ein Klick probiert ihn aus, noch "
        "einer entfernt ihn.",
    .help_crop_title = "Zuschneiden",
    .help_crop_body = "Ränder abschneiden und den Horizont gerade richten.",
    .help_masks_title = "Masken",
    .help_masks_body = "Nur den Himmel, ein Gesicht oder einen gemalten Teil ändern.",
    .help_spots_title = "Flecken",
    .help_spots_body = "Entfernt Staub, Makel und kleine Ablenkungen.",
    .craft = "Fotobearbeitung",
    .tasks = {{
        {"Ihre Fotos importieren",
         "Einen Ordner oder eine Speicherkarte hereinholen. Ihre Originale bleiben sicher."},
        {"Mit einem Klick zum Strahlen bringen",
         "Auto, dann ein passender Look, verglichen mit dem Original."},
        {"Ein dunkles Foto retten",
         "Schatten und Helligkeit anheben, ohne den Himmel zu verlieren."},
        {"Gerade richten und zuschneiden",
         "Einen schiefen Horizont ausrichten und das Wichtige einrahmen."},
        {"In Schwarzweiß verwandeln",
         "Ein Foto in Schwarzweiß verwandeln und wählen, wie jede Farbe zu Grau wird."},
        {"Für Instagram teilen",
         "Auf 4 zu 5 zuschneiden und in der Größe exportieren, die Instagram möchte."},
        {"Ihre besten Aufnahmen finden",
         "Mit Sternen bewerten, Favoriten wählen und ähnliche Fotos vergleichen."},
    }},
    .step_import = "Einen Ordner mit Fotos importieren",
    .step_rate = "Einem Foto Sterne geben (Tasten 1 bis 5)",
    .step_keywords = "Ein Stichwort hinzufügen",
    .step_album = "Fotos in ein Album legen",
    .step_open = "Ein Foto in Bearbeiten öffnen",
    .step_auto = "Auto drücken",
    .step_look = "Einen Look ausprobieren",
    .step_compare = "Vorher und nachher vergleichen",
    .step_export = "Exportieren",
    .step_brighten = "Helligkeit oder Schatten anheben",
    .step_straighten = "Den Horizont ausrichten",
    .step_crop = "Den Rahmen zum Zuschneiden ziehen",
    .step_bw = "Zu Schwarzweiß wechseln",
    .step_crop_4_5 = "Im Format 4 zu 5 rahmen",
    .step_export_instagram = "Mit Für Instagram exportieren",
    .step_pick = "Einen Favoriten wählen (Taste P)",
    .step_compare_two = "Zwei ähnliche Fotos vergleichen (Taste C)",
};

// Uses vous, the curved apostrophe, and a space before colons, semicolons and question marks.
// Articles stay outside the brackets, as in "les [Ombres]", so the bracketed part remains the bare
// name. Tips can refer to a step by its number: in the guide on dark photos the tip says that
// [Éclaircir les ombres] does "l’étape 2", and the second step there is the one that raises
// [Ombres]. The other tables say the same, so putting a step before it, or swapping steps, means
// changing the number in every tip as well.
constexpr GuideTexts fr{
    .guides = {{
        {.title = "Faire entrer vos photos",
         .summary = "Ajoutez un dossier ou une carte d’appareil photo à votre bibliothèque.",
         .paragraph = "La bibliothèque garde la trace de vos photos et de vos retouches. "
                      "L’importation y ajoute des photos ; vos fichiers d’origine ne sont jamais "
                      "modifiés.",
         .steps = {"Appuyez sur {key:secondary-shift-i} ou cliquez sur [Importer des photos], "
                   "puis choisissez des photos ou des dossiers entiers.",
                   "Choisissez [Les laisser où elles sont] pour des photos déjà sur votre "
                   "ordinateur, ou [Copier dans un dossier] pour une carte d’appareil photo.",
                   "Lancez l’importation. Les photos apparaissent dans la grille à mesure "
                   "qu’elles arrivent, sous [Dernière importation] à gauche.",
                   "Pour essayer d’abord, ouvrez une photo depuis [Exemples] : tout le voyage "
                   "arrive comme l’album Été au Québec."},
         .tip = "Les fichiers bruts sont ignorés pour l’instant. Importez les versions JPEG ou "
                "HEIC que l’appareil a enregistrées à côté."},
        {.title = "Trouver vos repères",
         .summary = "Bibliothèque pour trier, Retouche pour modifier, Diaporama pour montrer.",
         .paragraph = "Il y a trois espaces de travail, choisis en haut de la fenêtre : "
                      "[Bibliothèque] pour trouver et trier, [Retouche] pour modifier une photo "
                      "et [Diaporama] pour les montrer.",
         .steps = {"Dans [Bibliothèque], choisissez [Toutes les photos], un dossier ou un album "
                   "à gauche.",
                   "Appuyez sur {key:g} pour la grille, {key:e} pour voir une photo en grand, et "
                   "{key:left} ou {key:right} pour passer d’une photo à l’autre.",
                   "Utilisez les filtres au-dessus de la grille, comme [Retenues] ou [3 étoiles "
                   "et plus], pour voir moins de photos.",
                   "Appuyez sur {key:d} pour ouvrir la photo choisie dans [Retouche], et sur "
                   "{key:secondary-alt-1} pour revenir à [Bibliothèque].",
                   "Appuyez sur {key:tab} pour masquer les panneaux latéraux et donner toute la "
                   "fenêtre à la photo."},
         .tip = "Appuyez sur {key:secondary-/} pour voir tous les raccourcis clavier sur une "
                "page."},
        {.title = "Retoucher une photo",
         .summary = "Des curseurs qui ne modifient jamais l’original.",
         .paragraph = "Chaque retouche est un ensemble de positions de curseurs gardé dans la "
                      "bibliothèque. Le fichier d’origine reste tel quel, vous pouvez donc "
                      "revenir en arrière à tout moment.",
         .steps = {"Choisissez une photo et appuyez sur {key:d} pour l’ouvrir dans [Retouche].",
                   "Appuyez sur [Auto] ({key:secondary-shift-u}) pour un point de départ tiré de "
                   "la photo elle-même.",
                   "Affinez [Luminosité], [Contraste] et [Ombres] sous [Lumière], puis "
                   "[Chaleur] et [Saturation] sous [Couleur].",
                   "Appuyez sur {key:\\} pour voir la photo telle qu’elle a été prise, ou "
                   "cliquez sur [Avant et après].",
                   "Double-cliquez sur un curseur pour le remettre à zéro. [Réinitialiser] "
                   "({key:secondary-shift-r}) retire toutes les retouches."},
         .tip = "{key:secondary-z} annule une étape à la fois, et l’onglet [Historique] à "
                "gauche liste chaque changement."},
        {.title = "Exporter et partager",
         .summary = "De nouveaux fichiers avec vos retouches, à la bonne taille.",
         .paragraph = "L’exportation écrit de nouveaux fichiers avec vos retouches appliquées. "
                      "Les originaux ne sont pas touchés, vous pouvez donc exporter aussi souvent "
                      "que vous le voulez.",
         .steps = {"Choisissez une ou plusieurs photos et appuyez sur {key:secondary-shift-e}, "
                   "ou cliquez sur [Exporter] en haut à droite.",
                   "Prenez un choix tout prêt comme [Pour le web] ou [Pour Instagram], ou réglez "
                   "vous-même la [Taille] et la [Qualité].",
                   "Ajoutez un [Filigrane] si les photos seront partagées publiquement.",
                   "Choisissez un dossier et exportez. Un message vous dit quand les fichiers "
                   "sont prêts."},
         .tip = "{key:secondary-alt-shift-e} exporte à nouveau avec les derniers réglages, ce "
                "qui va vite pour une série."},
        {.title = "Noter et retenir les meilleures",
         .summary = "Étoiles, marques et couleurs séparent les meilleures du reste.",
         .paragraph = "Parcourez une séance une fois et marquez ce que vous voulez garder. "
                      "Laissez ensuite les filtres n’afficher que ces photos.",
         .steps = {"Appuyez sur {key:1} à {key:5} pour donner des étoiles et sur {key:0} pour "
                   "les retirer.",
                   "Appuyez sur {key:p} pour retenir une photo et sur {key:x} pour la marquer "
                   "non retenue. {key:u} efface la marque.",
                   "Les touches {key:6} à {key:9} ajoutent une étiquette de couleur. Donnez à "
                   "chaque couleur votre propre sens, comme à imprimer.",
                   "Cliquez sur [Retenues] ou [3 étoiles et plus] au-dessus de la grille pour "
                   "ne voir que les meilleures."},
         .tip = "Les photos non retenues ne sont pas supprimées. En mode [Avancé], le filtre "
                "[Non retenues] les montre à nouveau."},
        {.title = "Comparer les photos semblables",
         .summary = "Voyez les photos semblables ensemble et gardez la meilleure.",
         .paragraph = "Quand vous avez pris plusieurs photos du même moment, les mettre côte à "
                      "côte fait ressortir la plus nette.",
         .steps = {"Cliquez sur une photo, puis maintenez Ctrl et cliquez sur une photo "
                   "semblable.",
                   "Appuyez sur {key:c} pour voir les deux côte à côte. Double-cliquez sur un "
                   "endroit pour zoomer les deux dessus.",
                   "Pour en voir plus à la fois, choisissez-en plusieurs et appuyez sur {key:n}. "
                   "Retirez celles que vous ne voulez pas.",
                   "Retenez la gagnante avec {key:p} et marquez les autres avec {key:x}."},
         .tip = "Appuyez sur {key:e} pour revenir à une seule photo, ou sur {key:g} pour la "
                "grille."},
        {.title = "Regrouper les photos en albums",
         .summary = "Albums, albums intelligents et mots-clés.",
         .paragraph = "Les albums rassemblent des photos de n’importe quel dossier sans les "
                      "déplacer, et une photo peut être dans plusieurs albums.",
         .steps = {"Appuyez sur {key:secondary-n} pour un [Nouvel album] et donnez-lui un nom.",
                   "Choisissez des photos et [Ajouter à l’album] pour les y mettre.",
                   "Un album intelligent ({key:secondary-alt-n}) se remplit selon des règles, "
                   "comme quatre étoiles et plus ou prises cette année.",
                   "Tapez des mots-clés dans le panneau d’informations à droite. [Mots-clés] à "
                   "gauche les liste tous."},
         .tip = "La recherche trouve les photos par mot-clé : quelques mots par photo font "
                "gagner du temps plus tard."},
        {.title = "Corriger une photo sombre",
         .summary = "Retrouvez les détails sans perdre les parties claires.",
         .paragraph = "Relevez les ombres plutôt que toute l’image, et les parties claires, "
                      "comme les lampes et le ciel, gardent leur couleur.",
         .steps = {"Ouvrez la photo dans [Retouche] et appuyez sur [Auto].",
                   "Relevez les [Ombres] jusqu’à voir les détails des zones sombres. Baissez "
                   "les [Hautes lumières] si des parties claires deviennent blanches.",
                   "Si toute la photo est encore trop sombre, relevez un peu la [Luminosité].",
                   "Appuyez sur {key:j} pour montrer les détails perdus : les parties devenues "
                   "blanc pur ou noir pur s’allument en couleur."},
         .tip = "En mode [Simple], [Éclaircir les ombres] fait l’étape 2 en un clic."},
        {.title = "Essayer un style",
         .summary = "Tout un style en un clic, à l’intensité qui vous plaît.",
         .paragraph = "Un style règle de nombreux curseurs à la fois, comme un film ou une "
                      "ambiance. Chacun est prévisualisé sur votre propre photo : vous voyez le "
                      "résultat avant de choisir.",
         .steps = {"Ouvrez une photo dans [Retouche]. L’onglet [Styles] à gauche montre chaque "
                   "style sur votre photo.",
                   "Cliquez sur un style pour l’essayer, et cliquez à nouveau pour le retirer.",
                   "Réglez son effet avec [Intensité].",
                   "Vos propres retouches vous plaisent ? [Enregistrer comme style] les garde "
                   "pour d’autres photos.",
                   "Pour donner les mêmes retouches à d’autres photos, {key:secondary-shift-c} "
                   "les copie et {key:secondary-shift-v} les colle."},
         .tip = "Un style n’est que des positions de curseurs : après l’avoir essayé, vous "
                "pouvez encore changer n’importe quel curseur."},
        {.title = "Passer en noir et blanc",
         .summary = "Choisissez comment chaque couleur devient grise.",
         .paragraph = "Sans couleur, une photo vit de lumière et de contraste. Décider quelles "
                      "couleurs deviennent gris clair ou gris foncé donne sa forme à l’image.",
         .steps = {"Appuyez sur {key:v}, ou choisissez [Noir et blanc] sous [Couleur] dans "
                   "[Retouche].",
                   "En mode [Avancé], ouvrez le [Mélangeur de couleurs] et faites glisser le "
                   "[Niveau de gris] d’une couleur pour l’éclaircir ou l’assombrir.",
                   "Relevez le [Contraste] pour une image plus franche, ou essayez les styles "
                   "[Noir et blanc contrasté] et [Sépia]."},
         .tip = "Les ciels deviennent spectaculaires quand vous assombrissez le bleu dans le "
                "mélangeur."},
        {.title = "Redresser et recadrer",
         .summary = "Mettez l’horizon droit et cadrez l’essentiel.",
         .paragraph = "Un horizon droit et un cadre plus serré aident souvent une photo plus que "
                      "tout changement de couleur. Le recadrage ne supprime jamais rien : vous "
                      "pouvez le changer plus tard.",
         .steps = {"Ouvrez la photo dans [Retouche] et appuyez sur {key:r} ou cliquez sur "
                   "[Recadrer].",
                   "Cliquez sur [Mettre droit] pour redresser l’horizon automatiquement, ou "
                   "faites glisser [Redresser] vous-même.",
                   "Choisissez une [Forme], comme 4:5 pour Instagram, ou [Telle que prise] pour "
                   "garder celle d’origine.",
                   "Faites glisser les coins ou déplacez le cadre, puis appuyez sur "
                   "{key:enter}."},
         .tip = "Rouvrez [Recadrer] à tout moment pour changer le cadre ; les parties coupées "
                "sont toujours là."},
        {.title = "Modifier une partie de la photo",
         .summary = "Assombrir un ciel, éclairer un visage, peindre là où il faut.",
         .paragraph = "Un masque limite un changement à une zone. Chaque masque a ses propres "
                      "curseurs, ainsi un ciel clair et un champ sombre reçoivent chacun ce "
                      "qu’il leur faut.",
         .steps = {"Ouvrez la photo dans [Retouche] et appuyez sur {key:m} ou cliquez sur "
                   "[Masques].",
                   "Ajoutez un [Dégradé] pour un ciel, un [Cercle] pour un visage, ou un "
                   "[Pinceau] pour peindre une zone.",
                   "Ou laissez [Sujet] ou [Personnes] trouver la zone pour vous.",
                   "Faites glisser les poignées du masque sur la photo, puis déplacez ses "
                   "curseurs, comme [Luminosité] ou [Chaleur].",
                   "Activez [Montrer la zone] pour voir ce que couvre le masque, et [Tout le "
                   "reste] pour l’inverser."},
         .tip = "La photo du cheval est un bon début : un dégradé depuis le haut assombrit son "
                "ciel clair d’un seul geste."},
        {.title = "Effacer taches et poussières",
         .summary = "Cliquez sur une tache et elle est couverte.",
         .paragraph = "[Taches] couvre une poussière sur l’objectif, un défaut ou un petit "
                      "détail gênant avec une partie voisine de la photo. Comme toute retouche, "
                      "cela peut être changé ou retiré plus tard.",
         .steps = {"Ouvrez la photo dans [Retouche] et appuyez sur {key:q} ou cliquez sur "
                   "[Taches].",
                   "Cliquez sur une tache. Elle est couverte par une partie voisine de la "
                   "photo.",
                   "Si la pièce ne convient pas, faites glisser le second cercle vers une "
                   "meilleure zone.",
                   "Appuyez sur {key:enter} quand vous avez fini."},
         .tip = "En mode [Avancé], [Yeux rouges] assombrit les yeux qu’un flash a rendus "
                "rouges."},
    }},
    .section_sort = "Trier et trouver",
    .section_light = "Lumière et couleur",
    .section_frame = "Corriger et cadrer",
    .help_sources_title = "Bibliothèque",
    .help_sources_body = "Les dossiers, les albums et votre dernière importation sont ici.",
    .help_albums_title = "Albums",
    .help_export_title = "Exporter",
    .help_export_body =
        "Enregistre les photos choisies avec vos retouches comme nouveaux "
        "fichiers. Les originaux restent tels quels.",
    .help_filters_title = "Étoiles",
    .help_filters_body = "N’affichez que les photos retenues ou celles de trois étoiles et plus.",
    .help_looks_title = "Styles",
    .help_looks_body =
        "Chaque style est montré sur votre photo. Cliquez pour l’essayer, encore "
        "pour le retirer.",
    .help_crop_title = "Recadrer",
    .help_crop_body = "Coupez les bords et redressez l’horizon.",
    .help_masks_title = "Masques",
    .help_masks_body = "Modifiez seulement le ciel, un visage ou la partie que vous peignez.",
    .help_spots_title = "Taches",
    .help_spots_body = "Efface poussières, défauts et petits détails gênants.",
    .craft = "retouche photo",
    .tasks = {{
        {"Importer vos photos",
         "Faites entrer un dossier ou une carte d’appareil photo. Vos originaux restent intacts."},
        {"Sublimer en un clic", "Auto, puis un style qui lui va, comparé à l’original."},
        {"Corriger une photo sombre", "Relevez les ombres et la luminosité sans perdre le ciel."},
        {"Redresser et recadrer", "Remettez droit un horizon penché et cadrez l’essentiel."},
        {"Passer en noir et blanc",
         "Passez une photo en noir et blanc et choisissez comment chaque couleur devient grise."},
        {"Partager sur Instagram",
         "Recadrez en 4 sur 5 et exportez à la taille voulue par Instagram."},
        {"Trouver vos meilleures photos",
         "Notez avec des étoiles, retenez vos favorites et comparez les photos semblables."},
    }},
    .step_import = "Importer un dossier de photos",
    .step_rate = "Donner des étoiles à une photo (touches 1 à 5)",
    .step_keywords = "Ajouter un mot-clé",
    .step_album = "Mettre des photos dans un album",
    .step_open = "Ouvrir une photo dans Retouche",
    .step_auto = "Appuyer sur Auto",
    .step_look = "Essayer un style",
    .step_compare = "Comparer avant et après",
    .step_export = "L’exporter",
    .step_brighten = "Relever Luminosité ou Ombres",
    .step_straighten = "Mettre l’horizon droit",
    .step_crop = "Faire glisser le cadre pour recadrer",
    .step_bw = "Passer en noir et blanc",
    .step_crop_4_5 = "La cadrer en 4 sur 5",
    .step_export_instagram = "Exporter avec Pour Instagram",
    .step_pick = "Retenir une favorite (touche P)",
    .step_compare_two = "Comparer deux photos semblables (touche C)",
};

// Speaks to the reader as tú, unlike the German and French tables, and questions need their
// opening mark, as in "¿Te gustan tus propias ediciones?". The checklist texts near the end name
// their keys as plain words, for example "(tecla P)" in step_pick and "(tecla C)" in
// step_compare_two, while the guides write {key:p} and {key:c}. After a change of key, the marks
// in the guides and these plain texts both have to be edited, in each language.
constexpr GuideTexts es{
    .guides = {{
        {.title = "Trae tus fotos",
         .summary = "Añade una carpeta o una tarjeta de cámara a tu biblioteca.",
         .paragraph = "La biblioteca lleva la cuenta de tus fotos y tus ediciones. Importar "
                      "añade fotos a ella; tus archivos originales nunca cambian.",
         .steps = {"Pulsa {key:secondary-shift-i} o haz clic en [Importar fotos] y elige fotos o "
                   "carpetas enteras.",
                   "Elige [Dejarlas donde están] para fotos que ya están en tu ordenador, o "
                   "[Copiar en una carpeta] para una tarjeta de cámara.",
                   "Empieza la importación. Las fotos aparecen en la cuadrícula a medida que "
                   "llegan, bajo [Última importación] a la izquierda.",
                   "Para probar primero, abre una foto de [Ejemplos]: todo el viaje llega como "
                   "el álbum Verano en Quebec."},
         .tip = "Por ahora se omiten los archivos raw. Importa las versiones JPEG o HEIC que la "
                "cámara guardó junto a ellos."},
        {.title = "Oriéntate",
         .summary = "Biblioteca para ordenar, Edición para cambiar, Presentación para mostrar.",
         .paragraph = "Hay tres espacios de trabajo, que se cambian arriba en la ventana: "
                      "[Biblioteca] para buscar y ordenar, [Edición] para cambiar una foto y "
                      "[Presentación] para mostrarlas.",
         .steps = {"En [Biblioteca], elige [Todas las fotos], una carpeta o un álbum a la "
                   "izquierda.",
                   "Pulsa {key:g} para la cuadrícula, {key:e} para ver una foto en grande y "
                   "{key:left} o {key:right} para pasar de una foto a otra.",
                   "Usa los filtros sobre la cuadrícula, como [Elegidas] o [3 estrellas o más], "
                   "para ver menos fotos.",
                   "Pulsa {key:d} para abrir la foto elegida en [Edición] y "
                   "{key:secondary-alt-1} para volver a [Biblioteca].",
                   "Pulsa {key:tab} para ocultar los paneles laterales y dar a la foto toda la "
                   "ventana."},
         .tip = "Pulsa {key:secondary-/} para ver todos los atajos de teclado en una página."},
        {.title = "Edita una foto",
         .summary = "Controles que nunca cambian el original.",
         .paragraph = "Cada edición es un conjunto de posiciones de controles guardado en la "
                      "biblioteca. El archivo original queda como estaba, así que puedes volver "
                      "atrás en cualquier momento.",
         .steps = {"Elige una foto y pulsa {key:d} para abrirla en [Edición].",
                   "Pulsa [Auto] ({key:secondary-shift-u}) para un punto de partida basado en la "
                   "propia foto.",
                   "Ajusta [Brillo], [Contraste] y [Sombras] en [Luz], y luego [Calidez] y "
                   "[Saturación] en [Color].",
                   "Pulsa {key:\\} para ver la foto tal como se tomó, o haz clic en [Antes y "
                   "después].",
                   "Haz doble clic en un control para restablecerlo. [Restablecer] "
                   "({key:secondary-shift-r}) quita todas las ediciones."},
         .tip = "{key:secondary-z} deshace un paso cada vez, y la pestaña [Historial] a la "
                "izquierda lista cada cambio."},
        {.title = "Exporta y comparte",
         .summary = "Archivos nuevos con tus ediciones, al tamaño adecuado.",
         .paragraph = "Exportar escribe archivos nuevos con tus ediciones aplicadas. Los "
                      "originales no se tocan, así que puedes exportar tantas veces como "
                      "quieras.",
         .steps = {"Elige una o más fotos y pulsa {key:secondary-shift-e}, o haz clic en "
                   "[Exportar] arriba a la derecha.",
                   "Elige una opción lista como [Para la web] o [Para Instagram], o ajusta tú "
                   "el [Tamaño] y la [Calidad].",
                   "Añade una [Marca de agua] si las fotos se van a compartir en público.",
                   "Elige una carpeta y exporta. Un mensaje te avisa cuando los archivos están "
                   "listos."},
         .tip = "{key:secondary-alt-shift-e} exporta de nuevo con los últimos ajustes, algo "
                "rápido para una serie."},
        {.title = "Valora y elige las mejores",
         .summary = "Estrellas, marcas y colores separan las buenas del resto.",
         .paragraph = "Repasa una sesión una vez y marca lo que quieres conservar. Luego deja que "
                      "los filtros muestren solo esas fotos.",
         .steps = {"Pulsa de {key:1} a {key:5} para dar estrellas y {key:0} para quitarlas.",
                   "Pulsa {key:p} para elegir una foto y {key:x} para marcarla como descartada. "
                   "{key:u} quita la marca.",
                   "Las teclas de {key:6} a {key:9} añaden una etiqueta de color. Da a cada "
                   "color tu propio sentido, como para imprimir.",
                   "Haz clic en [Elegidas] o [3 estrellas o más] sobre la cuadrícula para ver "
                   "solo las mejores."},
         .tip = "Las fotos descartadas no se borran. En el modo [Avanzado], el filtro "
                "[Descartadas] las vuelve a mostrar."},
        {.title = "Compara fotos parecidas",
         .summary = "Ve fotos parecidas juntas y quédate con la mejor.",
         .paragraph = "Cuando tomaste varias fotos del mismo momento, ponerlas una al lado de "
                      "otra hace fácil ver la más nítida.",
         .steps = {"Haz clic en una foto, mantén pulsado Ctrl y haz clic en otra parecida.",
                   "Pulsa {key:c} para ver las dos una al lado de otra. Haz doble clic en un "
                   "punto para acercar ambas a él.",
                   "Para ver más a la vez, elige varias y pulsa {key:n}. Quita las que no "
                   "quieras.",
                   "Elige la ganadora con {key:p} y marca las demás con {key:x}."},
         .tip = "Pulsa {key:e} para volver a una sola foto, o {key:g} para la cuadrícula."},
        {.title = "Agrupa fotos en álbumes",
         .summary = "Álbumes, álbumes inteligentes y palabras clave.",
         .paragraph = "Los álbumes reúnen fotos de cualquier carpeta sin moverlas, y una foto "
                      "puede estar en varios álbumes.",
         .steps = {"Pulsa {key:secondary-n} para un [Álbum nuevo] y dale un nombre.",
                   "Elige fotos y luego [Añadir al álbum] para meterlas.",
                   "Un álbum inteligente ({key:secondary-alt-n}) se llena solo según reglas, "
                   "como cuatro estrellas o más o tomadas este año.",
                   "Escribe palabras clave en el panel de información de la derecha. [Palabras "
                   "clave] a la izquierda las lista todas."},
         .tip = "La búsqueda encuentra fotos por palabra clave, así que unas pocas palabras por "
                "foto ahorran tiempo después."},
        {.title = "Arregla una foto oscura",
         .summary = "Recupera detalle sin perder las partes claras.",
         .paragraph = "Sube las sombras en vez de toda la imagen, y las partes claras, como las "
                      "lámparas y el cielo, conservan su color.",
         .steps = {"Abre la foto en [Edición] y pulsa [Auto].",
                   "Sube [Sombras] hasta que las zonas oscuras muestren detalle. Baja [Luces] "
                   "si las partes claras se vuelven blancas.",
                   "Si toda la foto sigue demasiado oscura, sube un poco el [Brillo].",
                   "Pulsa {key:j} para mostrar el detalle perdido: las partes que quedaron "
                   "blanco puro o negro puro se iluminan en color."},
         .tip = "En el modo [Sencillo], [Aclarar sombras] hace el paso 2 en un clic."},
        {.title = "Prueba un estilo",
         .summary = "Todo un estilo en un clic, con la intensidad que te guste.",
         .paragraph = "Un estilo ajusta muchos controles a la vez, como una película o un ánimo. "
                      "Cada uno se previsualiza en tu propia foto, así ves el resultado antes de "
                      "elegir.",
         .steps = {"Abre una foto en [Edición]. La pestaña [Estilos] a la izquierda muestra "
                   "cada estilo en tu foto.",
                   "Haz clic en un estilo para probarlo, y otra vez para quitarlo.",
                   "Ajusta cuánto se aplica con [Intensidad].",
                   "¿Te gustan tus propias ediciones? [Guardar como estilo] las conserva para "
                   "otras fotos.",
                   "Para dar las mismas ediciones a otras fotos, {key:secondary-shift-c} las "
                   "copia y {key:secondary-shift-v} las pega."},
         .tip = "Un estilo son solo posiciones de controles: después de probarlo, aún puedes "
                "cambiar cualquier control."},
        {.title = "Pásala a blanco y negro",
         .summary = "Elige cómo se vuelve gris cada color.",
         .paragraph = "Sin color, una foto vive de la luz y el contraste. Decidir qué colores se "
                      "vuelven gris claro u oscuro da forma a la imagen.",
         .steps = {"Pulsa {key:v}, o elige [Blanco y negro] en [Color] dentro de [Edición].",
                   "En el modo [Avanzado], abre el [Mezclador de color] y arrastra el [Nivel de "
                   "gris] de un color para aclararlo u oscurecerlo.",
                   "Sube el [Contraste] para una imagen más fuerte, o prueba los estilos "
                   "[Blanco y negro intenso] y [Sepia]."},
         .tip = "Los cielos se vuelven dramáticos si oscureces el azul en el mezclador."},
        {.title = "Endereza y recorta",
         .summary = "Nivela el horizonte y encuadra lo que importa.",
         .paragraph = "Un horizonte recto y un encuadre más ajustado suelen ayudar a una foto "
                      "más que cualquier cambio de color. Recortar nunca borra nada: puedes "
                      "cambiarlo después.",
         .steps = {"Abre la foto en [Edición] y pulsa {key:r} o haz clic en [Recortar].",
                   "Haz clic en [Nivelar] para enderezar el horizonte automáticamente, o "
                   "arrastra tú [Enderezar].",
                   "Elige una [Forma], como 4:5 para Instagram, o [Como se tomó] para conservar "
                   "la original.",
                   "Arrastra las esquinas o mueve el marco y luego pulsa {key:enter}."},
         .tip = "Abre [Recortar] de nuevo cuando quieras para cambiar el marco; las partes que "
                "quitaste siguen ahí."},
        {.title = "Cambia solo una parte de la foto",
         .summary = "Oscurece un cielo, ilumina una cara, pinta donde lo necesites.",
         .paragraph = "Una máscara limita un cambio a una zona. Cada máscara tiene sus propios "
                      "controles, así un cielo claro y un campo oscuro reciben cada uno lo que "
                      "necesitan.",
         .steps = {"Abre la foto en [Edición] y pulsa {key:m} o haz clic en [Máscaras].",
                   "Añade un [Degradado] para un cielo, un [Círculo] para una cara o un "
                   "[Pincel] para pintar una zona.",
                   "O deja que [Sujeto] o [Personas] encuentren la zona por ti.",
                   "Arrastra los tiradores de la máscara sobre la foto y luego mueve sus "
                   "controles, como [Brillo] o [Calidez].",
                   "Activa [Mostrar la zona] para ver lo que cubre la máscara, y [Todo lo demás] "
                   "para invertirla."},
         .tip = "La foto del caballo es un buen comienzo: un degradado desde arriba oscurece su "
                "cielo claro de un solo arrastre."},
        {.title = "Quita manchas y polvo",
         .summary = "Haz clic en una mancha y queda cubierta.",
         .paragraph = "[Manchas] cubre el polvo del objetivo, una imperfección o una pequeña "
                      "distracción con una parte cercana de la foto. Como toda edición, puede "
                      "cambiarse o quitarse después.",
         .steps = {"Abre la foto en [Edición] y pulsa {key:q} o haz clic en [Manchas].",
                   "Haz clic en una mancha. Queda cubierta con una parte cercana de la foto.",
                   "Si el parche no encaja, arrastra el segundo círculo a una zona mejor.",
                   "Pulsa {key:enter} cuando termines."},
         .tip = "En el modo [Avanzado], [Ojos rojos] oscurece los ojos que un flash dejó "
                "rojos."},
    }},
    .section_sort = "Ordenar y encontrar",
    .section_light = "Luz y color",
    .section_frame = "Corregir y encuadrar",
    .help_sources_title = "Biblioteca",
    .help_sources_body = "Aquí están las carpetas, los álbumes y tu última importación.",
    .help_albums_title = "Álbumes",
    .help_export_title = "Exportar",
    .help_export_body =
        "Guarda las fotos elegidas con tus ediciones como archivos nuevos. Los "
        "originales quedan como están.",
    .help_filters_title = "Estrellas",
    .help_filters_body = "Muestra solo las fotos elegidas o las de tres estrellas o más.",
    .help_looks_title = "Estilos",
    .help_looks_body =
        "Cada estilo se muestra en tu foto. Haz clic en uno para probarlo, otra "
        "vez para quitarlo.",
    .help_crop_title = "Recortar",
    .help_crop_body = "Quita los bordes y endereza el horizonte.",
    .help_masks_title = "Máscaras",
    .help_masks_body = "Cambia solo el cielo, una cara o la parte que pintes.",
    .help_spots_title = "Manchas",
    .help_spots_body = "Quita polvo, imperfecciones y pequeñas distracciones.",
    .craft = "edición de fotos",
    .tasks = {{
        {"Importa tus fotos",
         "Trae una carpeta o una tarjeta de cámara. Tus originales quedan a salvo."},
        {"Dale vida en un clic", "Auto y luego un estilo que le quede, comparado con el original."},
        {"Arregla una foto oscura", "Sube las sombras y el brillo sin perder el cielo."},
        {"Endereza y recorta", "Nivela un horizonte torcido y encuadra lo que importa."},
        {"Pásala a blanco y negro",
         "Pasa una foto a blanco y negro y elige cómo se vuelve gris cada color."},
        {"Comparte en Instagram", "Recorta a 4 por 5 y exporta al tamaño que pide Instagram."},
        {"Encuentra tus mejores fotos",
         "Valora con estrellas, elige favoritas y compara fotos parecidas."},
    }},
    .step_import = "Importa una carpeta de fotos",
    .step_rate = "Da estrellas a una foto (teclas 1 a 5)",
    .step_keywords = "Añade una palabra clave",
    .step_album = "Pon fotos en un álbum",
    .step_open = "Abre una foto en Edición",
    .step_auto = "Pulsa Auto",
    .step_look = "Prueba un estilo",
    .step_compare = "Compara antes y después",
    .step_export = "Expórtala",
    .step_brighten = "Sube Brillo o Sombras",
    .step_straighten = "Nivela el horizonte",
    .step_crop = "Arrastra el marco para recortar",
    .step_bw = "Pasa a blanco y negro",
    .step_crop_4_5 = "Encuádrala en 4 por 5",
    .step_export_instagram = "Exporta con Para Instagram",
    .step_pick = "Elige una favorita (tecla P)",
    .step_compare_two = "Compara dos fotos parecidas (tecla C)",
};

// The article before a key depends on how the key's name is spoken: "a {key:g}" but "az {key:e}"
// and "az {key:x}". Changing a key here can therefore mean changing the word in front of it too.
// Case endings are mostly put on a noun after the brackets, as in "a [Vágás] gombra", which leaves
// the name bare; where no noun follows, the ending is inside, as in [Vízjelet] and [Kört].
// Bracketed text in this table is thus not always the plain name of a control. Key ranges are two
// marks joined by a dash, {key:1}–{key:5}.
constexpr GuideTexts hu{
    .guides = {{
        {.title = "Hozza be a fotóit",
         .summary = "Adjon hozzá egy mappát vagy egy memóriakártyát a könyvtárhoz.",
         .paragraph = "A könyvtár nyilvántartja a fotóit és a szerkesztéseit. Az importálás "
                      "fotókat ad hozzá; az eredeti fájljai sosem változnak.",
         .steps = {"Nyomja meg a {key:secondary-shift-i} billentyűt, vagy kattintson a [Fotók "
                   "importálása] gombra, majd válasszon fotókat vagy egész mappákat.",
                   "Válassza a [Maradjanak a helyükön] lehetőséget a gépén lévő fotókhoz, vagy "
                   "a [Másolás egy mappába] lehetőséget memóriakártyához.",
                   "Indítsa el az importálást. A fotók érkezésük sorrendjében jelennek meg a "
                   "rácsban, bal oldalt az [Utolsó importálás] alatt.",
                   "Ha előbb kipróbálná, nyisson meg egy fotót a [Minták] közül: az egész utazás "
                   "Nyár Quebecben albumként érkezik."},
         .tip = "A nyers fájlokat egyelőre kihagyjuk. Importálja a JPEG vagy HEIC változatot, "
                "amelyet a fényképező mellé mentett."},
        {.title = "Igazodjon el",
         .summary = "Könyvtár a rendezéshez, Szerkesztés a módosításhoz, Diavetítés a "
                    "bemutatáshoz.",
         .paragraph = "Három munkaterület van, az ablak tetején lehet váltani: [Könyvtár] a "
                      "kereséshez és rendezéshez, [Szerkesztés] egy fotó módosításához és "
                      "[Diavetítés] a bemutatáshoz.",
         .steps = {"A [Könyvtár] területen válassza bal oldalt a [Minden fotó] elemet, egy "
                   "mappát vagy egy albumot.",
                   "Nyomja meg a {key:g} billentyűt a rácshoz, az {key:e} billentyűt egy nagy "
                   "fotóhoz, a {key:left} vagy {key:right} billentyűt a fotók közti "
                   "lépegetéshez.",
                   "Használja a rács feletti szűrőket, például a [Kiválasztott] vagy a [3 "
                   "csillagtól] szűrőt, hogy kevesebb fotót lásson.",
                   "Nyomja meg a {key:d} billentyűt a kiválasztott fotó megnyitásához a "
                   "[Szerkesztés] területen, és a {key:secondary-alt-1} billentyűt a "
                   "[Könyvtár] területre való visszatéréshez.",
                   "Nyomja meg a {key:tab} billentyűt az oldalsó panelek elrejtéséhez, hogy a "
                   "fotó kitöltse az ablakot."},
         .tip = "Nyomja meg a {key:secondary-/} billentyűt, hogy egy oldalon lássa az összes "
                "billentyűparancsot."},
        {.title = "Fotó szerkesztése",
         .summary = "Csúszkák, amelyek sosem változtatják meg az eredetit.",
         .paragraph = "Minden szerkesztés csúszkaállások sora a könyvtárban. Az eredeti fájl "
                      "változatlan marad, így bármikor visszaléphet.",
         .steps = {"Válasszon egy fotót, és nyomja meg a {key:d} billentyűt, hogy megnyissa a "
                   "[Szerkesztés] területen.",
                   "Nyomja meg az [Automatikus] ({key:secondary-shift-u}) gombot a fotóból "
                   "számított kiindulópontért.",
                   "Finomítsa a [Fényerő], [Kontraszt] és [Árnyékok] csúszkát a [Fény] alatt, "
                   "majd a [Melegség] és [Telítettség] csúszkát a [Szín] alatt.",
                   "Nyomja meg a {key:\\} billentyűt, hogy a fotót eredeti állapotában lássa, "
                   "vagy kattintson az [Előtte és utána] gombra.",
                   "Kattintson duplán egy csúszkára a visszaállításához. A [Visszaállítás] "
                   "({key:secondary-shift-r}) minden szerkesztést levesz."},
         .tip = "A {key:secondary-z} lépésenként visszavon, a bal oldali [Előzmények] lap pedig "
                "minden változást felsorol."},
        {.title = "Exportálás és megosztás",
         .summary = "Új fájlok a szerkesztéseivel, a megfelelő méretben.",
         .paragraph = "Az exportálás új fájlokat ír a szerkesztéseivel. Az eredetikhez nem nyúl, "
                      "így annyiszor exportálhat, ahányszor csak akar.",
         .steps = {"Válasszon ki egy vagy több fotót, és nyomja meg a {key:secondary-shift-e} "
                   "billentyűt, vagy kattintson jobb felül az [Exportálás] gombra.",
                   "Válasszon egy kész beállítást, például [Webre] vagy [Instagramra], vagy "
                   "adja meg maga a [Méret] és a [Minőség] értékét.",
                   "Adjon hozzá [Vízjelet], ha a fotókat nyilvánosan osztja meg.",
                   "Válasszon mappát, és exportáljon. Egy üzenet jelzi, amikor a fájlok "
                   "elkészültek."},
         .tip = "A {key:secondary-alt-shift-e} újra exportál a legutóbbi beállításokkal, ami "
                "sorozatnál gyors."},
        {.title = "Értékelje és válassza ki a legjobbakat",
         .summary = "Csillagok, jelölések és színek választják el a jókat a többitől.",
         .paragraph = "Nézze végig egyszer a fotózást, és jelölje meg, amit megtartana. Aztán a "
                      "szűrők csak ezeket a fotókat mutatják.",
         .steps = {"Nyomja meg a {key:1}–{key:5} billentyűt csillagokért, a {key:0} billentyűt "
                   "levételükhöz.",
                   "Nyomja meg a {key:p} billentyűt egy fotó kiválasztásához, az {key:x} "
                   "billentyűt a nem használt jelöléshez. Az {key:u} törli a jelölést.",
                   "A {key:6}–{key:9} billentyűk színcímkét adnak. Adjon minden színnek saját "
                   "jelentést, például nyomtatandó.",
                   "Kattintson a rács felett a [Kiválasztott] vagy a [3 csillagtól] szűrőre, "
                   "hogy csak a legjobbakat lássa."},
         .tip = "A nem használtnak jelölt fotók nem törlődnek. [Haladó] módban a [Nem használt] "
                "szűrő újra megmutatja őket."},
        {.title = "Hasonló fotók összehasonlítása",
         .summary = "Nézze együtt a hasonló fotókat, és tartsa meg a legjobbat.",
         .paragraph = "Ha ugyanarról a pillanatról több felvétel készült, egymás mellett könnyű "
                      "észrevenni a legélesebbet.",
         .steps = {"Kattintson egy fotóra, majd a Ctrl nyomva tartása mellett kattintson egy "
                   "hasonlóra.",
                   "Nyomja meg a {key:c} billentyűt, hogy a kettőt egymás mellett lássa. Dupla "
                   "kattintás egy pontra mindkettőt odanagyítja.",
                   "Ha egyszerre többet nézne, válasszon ki többet, és nyomja meg az {key:n} "
                   "billentyűt. Vegye ki azokat, amelyeket nem kér.",
                   "Válassza ki a győztest a {key:p}, jelölje a többit az {key:x} "
                   "billentyűvel."},
         .tip = "Nyomja meg az {key:e} billentyűt egyetlen fotóhoz, vagy a {key:g} billentyűt "
                "a rácshoz."},
        {.title = "Fotók albumokba rendezése",
         .summary = "Albumok, intelligens albumok és kulcsszavak.",
         .paragraph = "Az albumok bármely mappából gyűjtenek fotókat áthelyezés nélkül, és egy "
                      "fotó több albumban is lehet.",
         .steps = {"Nyomja meg a {key:secondary-n} billentyűt egy [Új album] létrehozásához, és "
                   "adjon neki nevet.",
                   "Válasszon ki fotókat, és a [Hozzáadás albumhoz] paranccsal tegye bele őket.",
                   "Egy intelligens album ({key:secondary-alt-n}) szabályok szerint telik meg, "
                   "például négy csillagtól vagy az idén készültek.",
                   "Írjon kulcsszavakat a jobb oldali információs panelbe. A bal oldali "
                   "[Kulcsszavak] mindet felsorolja."},
         .tip = "A keresés kulcsszó szerint talál fotókat, így fotónként néhány szó később időt "
                "takarít meg."},
        {.title = "Sötét fotó javítása",
         .summary = "Hozza vissza a részleteket a világos részek elvesztése nélkül.",
         .paragraph = "Az egész kép helyett az árnyékokat emelje, így a világos részek, például "
                      "a lámpák és az ég, megtartják a színüket.",
         .steps = {"Nyissa meg a fotót a [Szerkesztés] területen, és nyomja meg az "
                   "[Automatikus] gombot.",
                   "Emelje az [Árnyékok] csúszkát, amíg a sötét részeken látszanak a "
                   "részletek. Csökkentse a [Csúcsfények] értékét, ha világos részek "
                   "kifehérednek.",
                   "Ha az egész fotó még mindig túl sötét, emelje kicsit a [Fényerő] értékét.",
                   "Nyomja meg a {key:j} billentyűt az elveszett részletek mutatásához: a "
                   "tiszta fehér vagy tiszta fekete részek színesen világítanak."},
         .tip = "[Egyszerű] módban az [Árnyékok világosítása] egy kattintással elvégzi a 2. "
                "lépést."},
        {.title = "Próbáljon ki egy stílust",
         .summary = "Egy egész stílus egy kattintással, a kívánt erősséggel.",
         .paragraph = "Egy stílus egyszerre sok csúszkát állít be, mint egy film vagy egy "
                      "hangulat. Mindegyik előnézete a saját fotóján látszik, így választás "
                      "előtt látja az eredményt.",
         .steps = {"Nyisson meg egy fotót a [Szerkesztés] területen. A bal oldali [Stílusok] "
                   "lap minden stílust a fotóján mutat.",
                   "Kattintson egy stílusra a kipróbálásához, és újra a levételéhez.",
                   "Az [Erősség] csúszkával állítsa be, mennyire hasson.",
                   "Tetszenek a saját szerkesztései? A [Mentés stílusként] megőrzi őket más "
                   "fotókhoz.",
                   "Ha más fotóknak ugyanezeket a szerkesztéseket adná, a "
                   "{key:secondary-shift-c} másolja, a {key:secondary-shift-v} beilleszti "
                   "őket."},
         .tip = "Egy stílus csak csúszkaállások sora: kipróbálás után is bármelyik csúszkát "
                "módosíthatja."},
        {.title = "Fekete-fehér kép készítése",
         .summary = "Válassza meg, hogyan válnak szürkévé az egyes színek.",
         .paragraph = "Szín nélkül a fotó a fényből és a kontrasztból él. Az, hogy mely színek "
                      "lesznek világos- vagy sötétszürkék, adja meg a kép formáját.",
         .steps = {"Nyomja meg a {key:v} billentyűt, vagy válassza a [Fekete-fehér] elemet a "
                   "[Szín] alatt a [Szerkesztés] területen.",
                   "[Haladó] módban nyissa meg a [Színkeverő] panelt, és húzza egy szín "
                   "[Szürkeszint] csúszkáját, hogy világosabb vagy sötétebb legyen.",
                   "Emelje a [Kontraszt] értékét egy erőteljesebb képért, vagy próbálja ki az "
                   "[Erős fekete-fehér] és a [Szépia] stílust."},
         .tip = "Az ég drámaivá válik, ha a keverőben sötétíti a kéket."},
        {.title = "Kiegyenesítés és vágás",
         .summary = "Egyenesítse ki a horizontot, és keretezze, ami számít.",
         .paragraph = "Egy egyenes horizont és egy szorosabb keret gyakran többet segít egy "
                      "fotón, mint bármilyen színváltoztatás. A vágás soha nem töröl semmit: "
                      "később módosíthatja.",
         .steps = {"Nyissa meg a fotót a [Szerkesztés] területen, és nyomja meg az {key:r} "
                   "billentyűt, vagy kattintson a [Vágás] gombra.",
                   "Kattintson a [Vízszintbe] gombra a horizont automatikus kiegyenesítéséhez, "
                   "vagy húzza maga a [Kiegyenesítés] csúszkát.",
                   "Válasszon [Alakot], például 4:5-öt Instagramhoz, vagy az [Ahogy készült] "
                   "lehetőséget az eredeti megtartásához.",
                   "Húzza a sarkokat vagy mozgassa a keretet, majd nyomja meg az {key:enter} "
                   "billentyűt."},
         .tip = "A [Vágás] bármikor újra megnyitható a keret módosításához; a levágott részek "
                "megmaradnak."},
        {.title = "A fotónak csak egy részét módosítsa",
         .summary = "Sötétítse az eget, világosítson egy arcot, fessen, ahol kell.",
         .paragraph = "A maszk egy területre korlátozza a változtatást. Minden maszknak saját "
                      "csúszkái vannak, így a világos ég és a sötét mező is megkapja, amire "
                      "szüksége van.",
         .steps = {"Nyissa meg a fotót a [Szerkesztés] területen, és nyomja meg az {key:m} "
                   "billentyűt, vagy kattintson a [Maszkok] gombra.",
                   "Adjon hozzá [Átmenetet] az éghez, [Kört] egy archoz, vagy [Ecsetet] egy "
                   "terület festéséhez.",
                   "Vagy a [Téma] vagy az [Emberek] keresse meg Ön helyett a területet.",
                   "Húzza a maszk fogantyúit a fotón, majd mozgassa a csúszkáit, például a "
                   "[Fényerő] vagy a [Melegség] csúszkát.",
                   "Kapcsolja be a [Terület mutatása] lehetőséget, hogy lássa, mit fed a maszk, "
                   "és a [Minden más] lehetőséget a megfordításához."},
         .tip = "A lovas fotó jó kezdés: egy felülről induló átmenet egyetlen húzással "
                "sötétíti a világos eget."},
        {.title = "Foltok és por eltávolítása",
         .summary = "Kattintson egy foltra, és eltűnik.",
         .paragraph = "A [Foltok] eszköz a fotó egy közeli részével takarja el a por nyomát, egy "
                      "hibát vagy egy kis zavaró részletet. Mint minden szerkesztés, később "
                      "módosítható vagy eltávolítható.",
         .steps = {"Nyissa meg a fotót a [Szerkesztés] területen, és nyomja meg a {key:q} "
                   "billentyűt, vagy kattintson a [Foltok] gombra.",
                   "Kattintson egy foltra. A fotó egy közeli része takarja el.",
                   "Ha a folt nem illik, húzza a második kört egy jobb helyre.",
                   "Nyomja meg az {key:enter} billentyűt, ha végzett."},
         .tip = "[Haladó] módban a [Vörös szem] sötétíti a vakutól vörösen világító "
                "szemeket."},
    }},
    .section_sort = "Rendezés és keresés",
    .section_light = "Fény és szín",
    .section_frame = "Javítás és keretezés",
    .help_sources_title = "Könyvtár",
    .help_sources_body = "Itt vannak a mappák, az albumok és a legutóbbi importálás.",
    .help_albums_title = "Albumok",
    .help_export_title = "Exportálás",
    .help_export_body =
        "A kiválasztott fotókat a szerkesztéseivel új fájlokként menti. Az "
        "eredetik változatlanok maradnak.",
    .help_filters_title = "Csillagok",
    .help_filters_body = "Csak a kiválasztott vagy a legalább háromcsillagos fotók mutatása.",
    .help_looks_title = "Stílusok",
    .help_looks_body =
        "Minden stílus a fotóján látszik. Egy kattintás kipróbálja, még egy "
        "leveszi.",
    .help_crop_title = "Vágás",
    .help_crop_body = "Vágja le a széleket, és egyenesítse ki a horizontot.",
    .help_masks_title = "Maszkok",
    .help_masks_body = "Csak az eget, egy arcot vagy a festett részt módosítja.",
    .help_spots_title = "Foltok",
    .help_spots_body = "Eltávolítja a port, a hibákat és a kis zavaró részleteket.",
    .craft = "fotószerkesztés",
    .tasks = {{
        {"Fotók importálása",
         "Hozzon be egy mappát vagy memóriakártyát. Az eredetik biztonságban maradnak."},
        {"Ragyogás egy kattintással",
         "Automatikus, majd egy illő stílus, az eredetivel összevetve."},
        {"Sötét fotó javítása", "Emelje az árnyékokat és a fényerőt az ég elvesztése nélkül."},
        {"Kiegyenesítés és vágás", "Egyenesítse ki a ferde horizontot, és keretezze, ami számít."},
        {"Fekete-fehér kép készítése",
         "Tegyen fekete-fehérré egy fotót, és válassza meg, hogyan válnak szürkévé az egyes "
         "színek."},
        {"Megosztás Instagramon", "Vágja 4:5 arányúra, és exportálja az Instagram kérte méretben."},
        {"A legjobb felvételek megkeresése",
         "Értékeljen csillagokkal, válasszon kedvenceket, és hasonlítsa össze a hasonlókat."},
    }},
    .step_import = "Egy fotómappa importálása",
    .step_rate = "Csillagok adása egy fotónak (1–5 billentyű)",
    .step_keywords = "Kulcsszó hozzáadása",
    .step_album = "Fotók albumba helyezése",
    .step_open = "Fotó megnyitása a Szerkesztésben",
    .step_auto = "Az Automatikus megnyomása",
    .step_look = "Egy stílus kipróbálása",
    .step_compare = "Előtte és utána összehasonlítása",
    .step_export = "Exportálás",
    .step_brighten = "A Fényerő vagy az Árnyékok emelése",
    .step_straighten = "A horizont kiegyenesítése",
    .step_crop = "A keret húzása a vágáshoz",
    .step_bw = "Váltás fekete-fehérre",
    .step_crop_4_5 = "Keretezés 4:5 arányban",
    .step_export_instagram = "Exportálás az Instagramra beállítással",
    .step_pick = "Egy kedvenc kiválasztása (P billentyű)",
    .step_compare_two = "Két hasonló fotó összehasonlítása (C billentyű)",
};

// Names in brackets keep their basic form even where Slovak grammar would change the ending: the
// guides write "v [Úpravy]" and "do [Knižnica]". Plain text without brackets is inflected as
// usual, so step_open says "v Úpravách" for the same workspace. Keep the two apart when editing:
// an ending added inside the brackets makes the text differ from the name used everywhere else in
// this table. The entries of tasks, here as in the other tables, are unnamed pairs with the title
// first and the description second; swapped strings would compile without complaint.
constexpr GuideTexts sk{
    .guides = {{
        {.title = "Prineste svoje fotky",
         .summary = "Pridajte do knižnice priečinok alebo pamäťovú kartu.",
         .paragraph = "Knižnica si pamätá vaše fotky a úpravy. Importovaním do nej pribúdajú "
                      "fotky; vaše pôvodné súbory sa nikdy nezmenia.",
         .steps = {"Stlačte {key:secondary-shift-i} alebo kliknite na [Importovať fotografie] a "
                   "vyberte fotky alebo celé priečinky.",
                   "Vyberte [Nechať ich tam, kde sú] pre fotky, ktoré už máte v počítači, alebo "
                   "[Kopírovať do priečinka] pre pamäťovú kartu.",
                   "Spustite import. Fotky sa postupne objavujú v mriežke, vľavo pod [Posledný "
                   "import].",
                   "Ak si to chcete najprv vyskúšať, otvorte fotku zo [Vzorky]: celý výlet "
                   "príde ako album Leto v Quebecu."},
         .tip = "Súbory raw sa zatiaľ preskakujú. Importujte verzie JPEG alebo HEIC, ktoré "
                "fotoaparát uložil vedľa nich."},
        {.title = "Zorientujte sa",
         .summary = "Knižnica na triedenie, Úpravy na zmeny, Prezentácia na ukazovanie.",
         .paragraph = "Sú tu tri pracovné priestory, prepínané hore v okne: [Knižnica] na "
                      "hľadanie a triedenie, [Úpravy] na zmenu jednej fotky a [Prezentácia] na "
                      "ich ukazovanie.",
         .steps = {"V [Knižnica] vyberte vľavo [Všetky fotky], priečinok alebo album.",
                   "Stlačte {key:g} pre mriežku, {key:e} pre jednu veľkú fotku a {key:left} "
                   "alebo {key:right} na presun medzi fotkami.",
                   "Filtrami nad mriežkou, napríklad [Vybrané] alebo [Od 3 hviezdičiek], "
                   "uvidíte menej fotiek.",
                   "Stlačte {key:d}, aby ste vybranú fotku otvorili v [Úpravy], a "
                   "{key:secondary-alt-1} na návrat do [Knižnica].",
                   "Stlačte {key:tab}, aby ste skryli bočné panely a dali fotke celé okno."},
         .tip = "Stlačte {key:secondary-/} a uvidíte všetky klávesové skratky na jednej "
                "stránke."},
        {.title = "Upravte fotku",
         .summary = "Posuvníky, ktoré nikdy nezmenia originál.",
         .paragraph = "Každá úprava je súbor polôh posuvníkov uložený v knižnici. Pôvodný súbor "
                      "zostáva taký, aký bol, takže sa môžete kedykoľvek vrátiť.",
         .steps = {"Vyberte fotku a stlačte {key:d}, aby ste ju otvorili v [Úpravy].",
                   "Stlačte [Auto] ({key:secondary-shift-u}) pre východiskový bod podľa samotnej "
                   "fotky.",
                   "Dolaďte [Jas], [Kontrast] a [Tiene] v časti [Svetlo], potom [Teplota] a "
                   "[Sýtosť] v časti [Farba].",
                   "Stlačte {key:\\} a uvidíte fotku tak, ako bola nasnímaná, alebo kliknite na "
                   "[Pred a po].",
                   "Dvojitým kliknutím na posuvník ho vrátite. [Obnoviť] "
                   "({key:secondary-shift-r}) odstráni všetky úpravy."},
         .tip = "{key:secondary-z} vracia po jednom kroku a karta [História] vľavo uvádza každú "
                "zmenu."},
        {.title = "Exportujte a zdieľajte",
         .summary = "Nové súbory s vašimi úpravami v správnej veľkosti.",
         .paragraph = "Export zapíše nové súbory s použitými úpravami. Originálov sa nedotkne, "
                      "takže môžete exportovať, koľkokrát chcete.",
         .steps = {"Vyberte jednu alebo viac fotiek a stlačte {key:secondary-shift-e} alebo "
                   "kliknite vpravo hore na [Exportovať].",
                   "Zvoľte hotovú voľbu, napríklad [Pre web] alebo [Pre Instagram], alebo si "
                   "sami nastavte [Veľkosť] a [Kvalita].",
                   "Pridajte [Vodoznak], ak budete fotky zdieľať verejne.",
                   "Vyberte priečinok a exportujte. Správa vám oznámi, keď sú súbory hotové."},
         .tip = "{key:secondary-alt-shift-e} exportuje znova s poslednými nastaveniami, čo je "
                "pri sérii rýchle."},
        {.title = "Hodnoťte a vyberte najlepšie",
         .summary = "Hviezdičky, označenia a farby oddelia dobré od ostatných.",
         .paragraph = "Prejdite fotenie raz a označte, čo si chcete nechať. Potom nechajte "
                      "filtre ukázať len tieto fotky.",
         .steps = {"Stláčaním {key:1} až {key:5} dávate hviezdičky a {key:0} ich odstráni.",
                   "Stlačte {key:p}, aby ste fotku vybrali, a {key:x}, aby ste ju označili ako "
                   "nepoužitú. {key:u} zruší označenie.",
                   "Klávesy {key:6} až {key:9} pridajú farebný štítok. Dajte každej farbe "
                   "vlastný význam, napríklad na tlač.",
                   "Kliknite nad mriežkou na [Vybrané] alebo [Od 3 hviezdičiek] a uvidíte len "
                   "tie najlepšie."},
         .tip = "Fotky označené ako nepoužité sa nemažú. V režime [Pokročilé] ich filter "
                "[Nepoužité] znova ukáže."},
        {.title = "Porovnajte podobné fotky",
         .summary = "Pozrite si podobné fotky spolu a nechajte si najlepšiu.",
         .paragraph = "Keď ste ten istý okamih odfotili viackrát, vedľa seba ľahko nájdete tú "
                      "najostrejšiu.",
         .steps = {"Kliknite na fotku, potom podržte Ctrl a kliknite na podobnú.",
                   "Stlačte {key:c} a uvidíte obe vedľa seba. Dvojitým kliknutím na miesto "
                   "priblížite obe naň.",
                   "Ak chcete vidieť viac naraz, vyberte niekoľko a stlačte {key:n}. Odstráňte "
                   "tie, ktoré nechcete.",
                   "Víťaza vyberte klávesom {key:p} a ostatné označte klávesom {key:x}."},
         .tip = "Stlačte {key:e} na návrat k jednej fotke alebo {key:g} pre mriežku."},
        {.title = "Zoraďte fotky do albumov",
         .summary = "Albumy, inteligentné albumy a kľúčové slová.",
         .paragraph = "Albumy zhromažďujú fotky z ľubovoľného priečinka bez ich presúvania a "
                      "jedna fotka môže byť vo viacerých albumoch.",
         .steps = {"Stlačte {key:secondary-n} pre [Nový album] a pomenujte ho.",
                   "Vyberte fotky a zvoľte [Pridať do albumu], aby ste ich doň vložili.",
                   "Inteligentný album ({key:secondary-alt-n}) sa plní sám podľa pravidiel, "
                   "napríklad od štyroch hviezdičiek alebo nasnímané tento rok.",
                   "Kľúčové slová napíšte do informačného panela vpravo. [Kľúčové slová] vľavo "
                   "ich uvádzajú všetky."},
         .tip = "Vyhľadávanie nájde fotky podľa kľúčových slov, takže pár slov pri fotke neskôr "
                "ušetrí čas."},
        {.title = "Opravte tmavú fotku",
         .summary = "Vráťte detaily bez straty svetlých častí.",
         .paragraph = "Zdvihnite tiene namiesto celého obrázka a svetlé časti, napríklad lampy "
                      "a obloha, si zachovajú farbu.",
         .steps = {"Otvorte fotku v [Úpravy] a stlačte [Auto].",
                   "Zdvíhajte [Tiene], kým tmavé oblasti neukážu detaily. Znížte [Svetlá], ak "
                   "svetlé časti zbelejú.",
                   "Ak je celá fotka stále príliš tmavá, trochu zdvihnite [Jas].",
                   "Stlačte {key:j} a ukážu sa stratené detaily: časti, ktoré sú čisto biele "
                   "alebo čisto čierne, sa rozsvietia farebne."},
         .tip = "V režime [Jednoduché] urobí [Zosvetliť tiene] krok 2 jedným kliknutím."},
        {.title = "Vyskúšajte vzhľad",
         .summary = "Celý štýl jedným kliknutím, v sile, ktorá sa vám páči.",
         .paragraph = "Vzhľad nastaví naraz veľa posuvníkov, ako film alebo nálada. Každý sa "
                      "ukáže na vašej vlastnej fotke, takže výsledok vidíte pred výberom.",
         .steps = {"Otvorte fotku v [Úpravy]. Karta [Vzhľady] vľavo ukazuje každý vzhľad na "
                   "vašej fotke.",
                   "Kliknutím na vzhľad ho vyskúšate a ďalším kliknutím ho odstránite.",
                   "Silu jeho pôsobenia nastavte posuvníkom [Sila].",
                   "Páčia sa vám vlastné úpravy? [Uložiť ako vzhľad] ich zachová pre iné "
                   "fotky.",
                   "Ak chcete iným fotkám dať rovnaké úpravy, {key:secondary-shift-c} ich "
                   "skopíruje a {key:secondary-shift-v} vloží."},
         .tip = "Vzhľad sú len polohy posuvníkov: aj po jeho vyskúšaní môžete zmeniť ktorýkoľvek "
                "posuvník."},
        {.title = "Urobte ju čiernobielou",
         .summary = "Zvoľte, ako sa každá farba zmení na sivú.",
         .paragraph = "Bez farby žije fotka zo svetla a kontrastu. Rozhodnutie, ktoré farby "
                      "budú svetlo- alebo tmavosivé, dáva obrázku tvar.",
         .steps = {"Stlačte {key:v} alebo vyberte [Čiernobiely] v časti [Farba] v [Úpravy].",
                   "V režime [Pokročilé] otvorte [Mixér farieb] a potiahnite [Úroveň sivej] "
                   "farby, aby bola svetlejšia alebo tmavšia.",
                   "Zdvihnite [Kontrast] pre výraznejší obrázok alebo vyskúšajte vzhľady "
                   "[Výrazný čiernobiely] a [Sépia]."},
         .tip = "Obloha pôsobí dramaticky, keď v mixéri stmavíte modrú."},
        {.title = "Vyrovnajte a orežte",
         .summary = "Vyrovnajte horizont a orámujte to podstatné.",
         .paragraph = "Rovný horizont a tesnejší rámec fotke často pomôžu viac než akákoľvek "
                      "zmena farby. Orezanie nikdy nič nezmaže: môžete ho neskôr zmeniť.",
         .steps = {"Otvorte fotku v [Úpravy] a stlačte {key:r} alebo kliknite na [Orezať].",
                   "Kliknite na [Vyrovnať], aby sa horizont vyrovnal automaticky, alebo sami "
                   "potiahnite [Narovnať].",
                   "Zvoľte [Tvar], napríklad 4:5 pre Instagram, alebo [Ako bola nasnímaná], aby "
                   "zostal pôvodný.",
                   "Potiahnite rohy alebo posuňte rámec a potom stlačte {key:enter}."},
         .tip = "[Orezať] môžete kedykoľvek znova otvoriť a zmeniť rámec; odrezané časti tam "
                "stále sú."},
        {.title = "Zmeňte len časť fotky",
         .summary = "Stmavte oblohu, zosvetlite tvár, maľujte, kde treba.",
         .paragraph = "Maska obmedzí zmenu na jednu oblasť. Každá maska má vlastné posuvníky, "
                      "takže svetlá obloha aj tmavé pole dostanú, čo potrebujú.",
         .steps = {"Otvorte fotku v [Úpravy] a stlačte {key:m} alebo kliknite na [Masky].",
                   "Pridajte [Prechod] pre oblohu, [Kruh] pre tvár alebo [Štetec] na "
                   "namaľovanie oblasti.",
                   "Alebo nechajte [Objekt] či [Ľudia] nájsť oblasť za vás.",
                   "Potiahnite úchyty masky na fotke a potom posuňte jej posuvníky, napríklad "
                   "[Jas] alebo [Teplota].",
                   "Zapnite [Ukázať oblasť], aby ste videli, čo maska pokrýva, a [Všetko "
                   "ostatné], aby ste ju obrátili."},
         .tip = "Fotka koňa je dobrý začiatok: prechod zhora stmaví jej svetlú oblohu jedným "
                "potiahnutím."},
        {.title = "Odstráňte škvrny a prach",
         .summary = "Kliknite na škvrnu a je zakrytá.",
         .paragraph = "[Škvrny] zakryje prach na objektíve, kaz alebo malý rušivý prvok blízkou "
                      "časťou fotky. Ako každú úpravu ho môžete neskôr zmeniť alebo odstrániť.",
         .steps = {"Otvorte fotku v [Úpravy] a stlačte {key:q} alebo kliknite na [Škvrny].",
                   "Kliknite na škvrnu. Zakryje sa blízkou časťou fotky.",
                   "Ak záplata nesedí, potiahnite druhý kruh na lepšie miesto.",
                   "Keď skončíte, stlačte {key:enter}."},
         .tip = "V režime [Pokročilé] stmaví [Červené oči] oči, ktoré blesk rozžiaril "
                "načerveno."},
    }},
    .section_sort = "Triedenie a hľadanie",
    .section_light = "Svetlo a farba",
    .section_frame = "Oprava a rámovanie",
    .help_sources_title = "Knižnica",
    .help_sources_body = "Tu sú priečinky, albumy a váš posledný import.",
    .help_albums_title = "Albumy",
    .help_export_title = "Exportovať",
    .help_export_body =
        "Uloží vybrané fotky s vašimi úpravami ako nové súbory. Originály "
        "zostanú, aké sú.",
    .help_filters_title = "Hviezdičky",
    .help_filters_body = "Ukážte len vybrané fotky alebo tie s tromi a viac hviezdičkami.",
    .help_looks_title = "Vzhľady",
    .help_looks_body =
        "Každý vzhľad sa ukáže na vašej fotke. Kliknutím ho vyskúšate, ďalším "
        "odstránite.",
    .help_crop_title = "Orezať",
    .help_crop_body = "Odrežte okraje a vyrovnajte horizont.",
    .help_masks_title = "Masky",
    .help_masks_body = "Zmeňte len oblohu, tvár alebo časť, ktorú namaľujete.",
    .help_spots_title = "Škvrny",
    .help_spots_body = "Odstráni prach, kazy a malé rušivé prvky.",
    .craft = "úprava fotiek",
    .tasks = {{
        {"Importujte svoje fotky",
         "Prineste priečinok alebo pamäťovú kartu. Vaše originály zostanú v bezpečí."},
        {"Oživte ju jedným kliknutím",
         "Auto, potom vzhľad, ktorý jej sedí, v porovnaní s originálom."},
        {"Opravte tmavú fotku", "Zdvihnite tiene a jas bez straty oblohy."},
        {"Vyrovnajte a orežte", "Vyrovnajte naklonený horizont a orámujte to podstatné."},
        {"Urobte ju čiernobielou",
         "Zmeňte fotku na čiernobielu a zvoľte, ako sa každá farba zmení na sivú."},
        {"Zdieľajte na Instagrame",
         "Orežte na 4 ku 5 a exportujte vo veľkosti, ktorú chce Instagram."},
        {"Nájdite svoje najlepšie zábery",
         "Hodnoťte hviezdičkami, vyberte obľúbené a porovnajte podobné fotky."},
    }},
    .step_import = "Importujte priečinok fotiek",
    .step_rate = "Dajte fotke hviezdičky (klávesy 1 až 5)",
    .step_keywords = "Pridajte kľúčové slovo",
    .step_album = "Vložte fotky do albumu",
    .step_open = "Otvorte fotku v Úpravách",
    .step_auto = "Stlačte Auto",
    .step_look = "Vyskúšajte vzhľad",
    .step_compare = "Porovnajte pred a po",
    .step_export = "Exportujte ju",
    .step_brighten = "Zdvihnite Jas alebo Tiene",
    .step_straighten = "Vyrovnajte horizont",
    .step_crop = "Potiahnite rámec a orežte",
    .step_bw = "Prepnite na čiernobielu",
    .step_crop_4_5 = "Orámujte ju v pomere 4 ku 5",
    .step_export_instagram = "Exportujte s voľbou Pre Instagram",
    .step_pick = "Vyberte obľúbenú (kláves P)",
    .step_compare_two = "Porovnajte dve podobné fotky (kláves C)",
};

// Sentences use the polite plural, as in "Apăsați" and "exportați", while the names of buttons
// have their own verb form, as in [Exportă] and [Salvează ca stil]. The two should not be made
// alike, since the bracketed words stand for a control's name. Romanian attaches its definite
// article to the end of the word, so names are left without one, as in "ridicați puțin
// [Luminozitate]". The letters ă, â, î, ș and ț are written directly in the source, which has to
// stay in an encoding that keeps them.
constexpr GuideTexts ro{
    .guides = {{
        {.title = "Aduceți-vă fotografiile",
         .summary = "Adăugați în bibliotecă un dosar sau un card de aparat foto.",
         .paragraph = "Biblioteca ține evidența fotografiilor și a editărilor dumneavoastră. "
                      "Importul adaugă fotografii în ea; fișierele originale nu se schimbă "
                      "niciodată.",
         .steps = {"Apăsați {key:secondary-shift-i} sau faceți clic pe [Importă fotografii], "
                   "apoi alegeți fotografii sau dosare întregi.",
                   "Alegeți [Lasă-le unde sunt] pentru fotografii aflate deja pe calculator, "
                   "sau [Copiază într-un dosar] pentru un card de aparat foto.",
                   "Porniți importul. Fotografiile apar în grilă pe măsură ce sosesc, sub "
                   "[Ultimul import] în stânga.",
                   "Ca să încercați întâi, deschideți o fotografie din [Exemple]: toată "
                   "călătoria vine ca albumul Vară în Quebec."},
         .tip = "Fișierele raw sunt omise deocamdată. Importați versiunile JPEG sau HEIC pe "
                "care aparatul le-a salvat alături."},
        {.title = "Orientați-vă",
         .summary = "Bibliotecă pentru sortat, Editare pentru schimbat, Prezentare pentru arătat.",
         .paragraph = "Există trei spații de lucru, comutate în partea de sus a ferestrei: "
                      "[Bibliotecă] pentru găsit și sortat, [Editare] pentru schimbat o "
                      "fotografie și [Prezentare] pentru a le arăta.",
         .steps = {"În [Bibliotecă], alegeți în stânga [Toate fotografiile], un dosar sau un "
                   "album.",
                   "Apăsați {key:g} pentru grilă, {key:e} pentru o fotografie mare și "
                   "{key:left} sau {key:right} pentru a trece de la o fotografie la alta.",
                   "Folosiți filtrele de deasupra grilei, cum ar fi [Alese] sau [De la 3 stele], "
                   "ca să vedeți mai puține fotografii.",
                   "Apăsați {key:d} pentru a deschide fotografia aleasă în [Editare] și "
                   "{key:secondary-alt-1} pentru a reveni la [Bibliotecă].",
                   "Apăsați {key:tab} pentru a ascunde panourile laterale și a da fotografiei "
                   "toată fereastra."},
         .tip = "Apăsați {key:secondary-/} pentru a vedea toate scurtăturile de tastatură pe o "
                "pagină."},
        {.title = "Editați o fotografie",
         .summary = "Glisoare care nu schimbă niciodată originalul.",
         .paragraph = "Fiecare editare este un set de poziții ale glisoarelor păstrat în "
                      "bibliotecă. Fișierul original rămâne cum era, așa că puteți reveni "
                      "oricând.",
         .steps = {"Alegeți o fotografie și apăsați {key:d} pentru a o deschide în [Editare].",
                   "Apăsați [Auto] ({key:secondary-shift-u}) pentru un punct de plecare bazat "
                   "pe fotografia însăși.",
                   "Reglați fin [Luminozitate], [Contrast] și [Umbre] la [Lumină], apoi "
                   "[Căldură] și [Saturație] la [Culoare].",
                   "Apăsați {key:\\} pentru a vedea fotografia așa cum a fost făcută, sau "
                   "faceți clic pe [Înainte și după].",
                   "Faceți dublu clic pe un glisor pentru a-l reseta. [Resetează] "
                   "({key:secondary-shift-r}) scoate toate editările."},
         .tip = "{key:secondary-z} anulează câte un pas, iar fila [Istoric] din stânga arată "
                "fiecare schimbare."},
        {.title = "Exportați și distribuiți",
         .summary = "Fișiere noi cu editările dumneavoastră, la mărimea potrivită.",
         .paragraph = "Exportul scrie fișiere noi cu editările aplicate. Originalele nu sunt "
                      "atinse, așa că puteți exporta de câte ori vreți.",
         .steps = {"Alegeți una sau mai multe fotografii și apăsați {key:secondary-shift-e}, "
                   "sau faceți clic pe [Exportă] sus în dreapta.",
                   "Luați o variantă gata făcută, cum ar fi [Pentru web] sau [Pentru "
                   "Instagram], sau setați singur [Mărime] și [Calitate].",
                   "Adăugați un [Filigran] dacă fotografiile vor fi distribuite public.",
                   "Alegeți un dosar și exportați. Un mesaj vă spune când fișierele sunt "
                   "gata."},
         .tip = "{key:secondary-alt-shift-e} exportă din nou cu ultimele setări, ceea ce merge "
                "repede pentru o serie."},
        {.title = "Notați și alegeți-le pe cele mai bune",
         .summary = "Stelele, marcajele și culorile despart reușitele de rest.",
         .paragraph = "Parcurgeți o ședință o dată și marcați ce vreți să păstrați. Apoi lăsați "
                      "filtrele să arate doar acele fotografii.",
         .steps = {"Apăsați {key:1} până la {key:5} pentru stele și {key:0} pentru a le scoate.",
                   "Apăsați {key:p} pentru a alege o fotografie și {key:x} pentru a o marca "
                   "nefolosită. {key:u} șterge marcajul.",
                   "Tastele {key:6} până la {key:9} adaugă o etichetă de culoare. Dați fiecărei "
                   "culori propriul sens, de exemplu de tipărit.",
                   "Faceți clic pe [Alese] sau [De la 3 stele] deasupra grilei ca să le vedeți "
                   "doar pe cele mai bune."},
         .tip = "Fotografiile marcate nefolosite nu sunt șterse. În modul [Avansat], filtrul "
                "[Nefolosite] le arată din nou."},
        {.title = "Comparați fotografiile asemănătoare",
         .summary = "Vedeți împreună fotografiile asemănătoare și păstrați-o pe cea mai bună.",
         .paragraph = "Când ați făcut mai multe fotografii ale aceluiași moment, puse una lângă "
                      "alta se vede ușor cea mai clară.",
         .steps = {"Faceți clic pe o fotografie, apoi țineți apăsat Ctrl și faceți clic pe una "
                   "asemănătoare.",
                   "Apăsați {key:c} pentru a le vedea pe amândouă alăturate. Dublu clic pe un "
                   "punct le mărește pe amândouă acolo.",
                   "Ca să vedeți mai multe deodată, alegeți câteva și apăsați {key:n}. Scoateți-le "
                   "pe cele pe care nu le vreți.",
                   "Alegeți câștigătoarea cu {key:p} și marcați-le pe celelalte cu {key:x}."},
         .tip = "Apăsați {key:e} pentru a reveni la o singură fotografie, sau {key:g} pentru "
                "grilă."},
        {.title = "Grupați fotografiile în albume",
         .summary = "Albume, albume inteligente și cuvinte cheie.",
         .paragraph = "Albumele adună fotografii din orice dosar fără să le mute, iar o "
                      "fotografie poate fi în mai multe albume.",
         .steps = {"Apăsați {key:secondary-n} pentru un [Album nou] și dați-i un nume.",
                   "Alegeți fotografii și apoi [Adaugă în album] pentru a le pune în el.",
                   "Un album inteligent ({key:secondary-alt-n}) se umple singur după reguli, "
                   "cum ar fi de la patru stele sau făcute anul acesta.",
                   "Scrieți cuvinte cheie în panoul de informații din dreapta. [Cuvinte cheie] "
                   "din stânga le arată pe toate."},
         .tip = "Căutarea găsește fotografii după cuvânt cheie, așa că câteva cuvinte pe "
                "fotografie economisesc timp mai târziu."},
        {.title = "Reparați o fotografie întunecată",
         .summary = "Readuceți detaliile fără a pierde părțile luminoase.",
         .paragraph = "Ridicați umbrele în loc de toată imaginea, iar părțile luminoase, cum ar "
                      "fi lămpile și cerul, își păstrează culoarea.",
         .steps = {"Deschideți fotografia în [Editare] și apăsați [Auto].",
                   "Ridicați [Umbre] până când zonele întunecate arată detalii. Coborâți "
                   "[Lumini] dacă părțile luminoase devin albe.",
                   "Dacă toată fotografia e încă prea întunecată, ridicați puțin "
                   "[Luminozitate].",
                   "Apăsați {key:j} pentru a arăta detaliile pierdute: părțile devenite alb pur "
                   "sau negru pur se aprind colorat."},
         .tip = "În modul [Simplu], [Luminează umbrele] face pasul 2 dintr-un clic."},
        {.title = "Încercați un stil",
         .summary = "Un stil întreg dintr-un clic, cu intensitatea care vă place.",
         .paragraph = "Un stil setează multe glisoare deodată, ca un film sau o stare. Fiecare "
                      "este previzualizat pe propria fotografie, așa că vedeți rezultatul "
                      "înainte să alegeți.",
         .steps = {"Deschideți o fotografie în [Editare]. Fila [Stiluri] din stânga arată "
                   "fiecare stil pe fotografia dumneavoastră.",
                   "Faceți clic pe un stil pentru a-l încerca, și din nou pentru a-l scoate.",
                   "Setați cât de puternic se aplică cu [Intensitate].",
                   "Vă plac propriile editări? [Salvează ca stil] le păstrează pentru alte "
                   "fotografii.",
                   "Ca să dați altor fotografii aceleași editări, {key:secondary-shift-c} le "
                   "copiază și {key:secondary-shift-v} le lipește."},
         .tip = "Un stil înseamnă doar poziții de glisoare: după ce îl încercați, puteți schimba "
                "în continuare orice glisor."},
        {.title = "Faceți-o alb-negru",
         .summary = "Alegeți cum devine gri fiecare culoare.",
         .paragraph = "Fără culoare, o fotografie trăiește din lumină și contrast. Alegerea "
                      "culorilor care devin gri deschis sau închis dă forma imaginii.",
         .steps = {"Apăsați {key:v}, sau alegeți [Alb-negru] la [Culoare] în [Editare].",
                   "În modul [Avansat], deschideți [Mixer de culori] și trageți [Nivel de gri] "
                   "al unei culori pentru a o face mai deschisă sau mai închisă.",
                   "Ridicați [Contrast] pentru o imagine mai puternică, sau încercați stilurile "
                   "[Alb-negru puternic] și [Sepia]."},
         .tip = "Cerul devine dramatic când întunecați albastrul în mixer."},
        {.title = "Îndreptați și decupați",
         .summary = "Aduceți orizontul drept și încadrați ce contează.",
         .paragraph = "Un orizont drept și un cadru mai strâns ajută adesea o fotografie mai "
                      "mult decât orice schimbare de culoare. Decuparea nu șterge nimic: o "
                      "puteți schimba mai târziu.",
         .steps = {"Deschideți fotografia în [Editare] și apăsați {key:r} sau faceți clic pe "
                   "[Decupare].",
                   "Faceți clic pe [Adu la nivel] pentru a îndrepta automat orizontul, sau "
                   "trageți singur [Îndreptare].",
                   "Alegeți o [Formă], cum ar fi 4:5 pentru Instagram, sau [Cum a fost făcută] "
                   "pentru a o păstra pe cea originală.",
                   "Trageți colțurile sau mutați cadrul, apoi apăsați {key:enter}."},
         .tip = "Deschideți din nou [Decupare] oricând pentru a schimba cadrul; părțile tăiate "
                "sunt încă acolo."},
        {.title = "Schimbați doar o parte a fotografiei",
         .summary = "Întunecați un cer, luminați un chip, pictați unde e nevoie.",
         .paragraph = "O mască limitează o schimbare la o zonă. Fiecare mască are glisoarele "
                      "ei, așa că un cer luminos și un câmp întunecat primesc fiecare ce le "
                      "trebuie.",
         .steps = {"Deschideți fotografia în [Editare] și apăsați {key:m} sau faceți clic pe "
                   "[Măști].",
                   "Adăugați un [Gradient] pentru un cer, un [Cerc] pentru un chip sau o "
                   "[Pensulă] pentru a picta o zonă.",
                   "Sau lăsați [Subiect] sau [Persoane] să găsească zona în locul "
                   "dumneavoastră.",
                   "Trageți mânerele măștii pe fotografie, apoi mutați-i glisoarele, cum ar fi "
                   "[Luminozitate] sau [Căldură].",
                   "Porniți [Arată zona] pentru a vedea ce acoperă masca, și [Tot restul] "
                   "pentru a o inversa."},
         .tip = "Fotografia cu calul e un început bun: un gradient de sus îi întunecă cerul "
                "luminos dintr-o singură tragere."},
        {.title = "Eliminați petele și praful",
         .summary = "Faceți clic pe o pată și e acoperită.",
         .paragraph = "[Pete] acoperă praful de pe obiectiv, o imperfecțiune sau un mic detaliu "
                      "deranjant cu o parte apropiată a fotografiei. Ca orice editare, poate fi "
                      "schimbată sau scoasă mai târziu.",
         .steps = {"Deschideți fotografia în [Editare] și apăsați {key:q} sau faceți clic pe "
                   "[Pete].",
                   "Faceți clic pe o pată. Este acoperită cu o parte apropiată a fotografiei.",
                   "Dacă petecul nu se potrivește, trageți al doilea cerc într-o zonă mai "
                   "bună.",
                   "Apăsați {key:enter} când ați terminat."},
         .tip = "În modul [Avansat], [Ochi roșii] întunecă ochii pe care un bliț i-a făcut "
                "roșii."},
    }},
    .section_sort = "Sortare și căutare",
    .section_light = "Lumină și culoare",
    .section_frame = "Corectare și încadrare",
    .help_sources_title = "Bibliotecă",
    .help_sources_body = "Aici sunt dosarele, albumele și ultimul import.",
    .help_albums_title = "Albume",
    .help_export_title = "Exportă",
    .help_export_body =
        "Salvează fotografiile alese cu editările dumneavoastră ca fișiere noi. "
        "Originalele rămân cum sunt.",
    .help_filters_title = "Stele",
    .help_filters_body = "Arătați doar fotografiile alese sau pe cele de la trei stele în sus.",
    .help_looks_title = "Stiluri",
    .help_looks_body =
        "Fiecare stil este arătat pe fotografia dumneavoastră. Un clic îl "
        "încearcă, încă unul îl scoate.",
    .help_crop_title = "Decupare",
    .help_crop_body = "Tăiați marginile și îndreptați orizontul.",
    .help_masks_title = "Măști",
    .help_masks_body = "Schimbați doar cerul, un chip sau partea pe care o pictați.",
    .help_spots_title = "Pete",
    .help_spots_body = "Elimină praful, imperfecțiunile și micile detalii deranjante.",
    .craft = "editare foto",
    .tasks = {{
        {"Importați-vă fotografiile",
         "Aduceți un dosar sau un card de aparat foto. Originalele rămân în siguranță."},
        {"Dați-i strălucire dintr-un clic",
         "Auto, apoi un stil care i se potrivește, comparat cu originalul."},
        {"Reparați o fotografie întunecată",
         "Ridicați umbrele și luminozitatea fără a pierde cerul."},
        {"Îndreptați și decupați",
         "Aduceți la nivel un orizont înclinat și încadrați ce "
         "contează."},
        {"Faceți-o alb-negru",
         "Faceți o fotografie alb-negru și alegeți cum devine gri fiecare culoare."},
        {"Distribuiți pe Instagram",
         "Decupați la 4 pe 5 și exportați la mărimea cerută de Instagram."},
        {"Găsiți cele mai bune fotografii",
         "Notați cu stele, alegeți favorite și comparați fotografiile asemănătoare."},
    }},
    .step_import = "Importați un dosar de fotografii",
    .step_rate = "Dați stele unei fotografii (tastele 1 până la 5)",
    .step_keywords = "Adăugați un cuvânt cheie",
    .step_album = "Puneți fotografii într-un album",
    .step_open = "Deschideți o fotografie în Editare",
    .step_auto = "Apăsați Auto",
    .step_look = "Încercați un stil",
    .step_compare = "Comparați înainte și după",
    .step_export = "Exportați-o",
    .step_brighten = "Ridicați Luminozitate sau Umbre",
    .step_straighten = "Aduceți orizontul la nivel",
    .step_crop = "Trageți cadrul pentru a decupa",
    .step_bw = "Treceți la alb-negru",
    .step_crop_4_5 = "Încadrați-o la 4 pe 5",
    .step_export_instagram = "Exportați cu Pentru Instagram",
    .step_pick = "Alegeți o favorită (tasta P)",
    .step_compare_two = "Comparați două fotografii asemănătoare (tasta C)",
};

}  // namespace

// The order of this list decides which language is found at which index: 0 is English, 4 is
// Hungarian, 6 is Romanian. It has to follow the numbering of the languages behind kLanguageCount;
// two swapped entries compile and simply show the wrong language. If the count grows without a new
// entry here, the missing places are filled with null pointers and no compile error says so,
// whereas too many entries do fail to compile. The tables are constants that live as long as the
// program, so the pointers can be kept and nobody has to free them.
const std::array<const GuideTexts*, ui::texts::kLanguageCount> GUIDE_TEXTS{&en, &de, &fr, &es,
                                                                           &hu, &sk, &ro};

}  // namespace photo_app
