/*
 * Holds one constant text table per language and an array of pointers through which sample_texts()
 * picks the table for the current language index. sample_photos() then reads titles[i] and
 * captions[i] with the same i it uses for kSampleRows, so position alone ties a text to its photo.
 * Swapping two strings here puts them under the wrong pictures, and no compiler error tells of it.
 */
#include "app/samples/sample_texts.h"

namespace photo_app::samples {

namespace {

// Title i and caption i describe one photo: index 2 pairs "Sailboat at sunset" with the river
// horizon and with kSampleRows[2], 1299 pixels high. Adjacent literals join, so a lost comma
// merges two texts, moves the later ones up by one and leaves the last entry empty, which still
// compiles. An eighth string does not compile.
constexpr SampleTexts en{
    .photo_size = "Photo, {size}",
    .titles = {"Château at dusk", "Old street at night", "Sailboat at sunset", "Lavender field",
               "Horse by the stable", "Kayaks in the valley", "Field at sunset"},
    .captions = {"Blue hour light to warm up or cool down.",
                 "A dark scene to brighten without losing the lamps.",
                 "A wide river horizon to straighten and crop.", "Strong colours to try looks on.",
                 "A bright sky to darken with a gradient mask.",
                 "Deep greens to try Auto and the Colour sliders on.",
                 "Warm evening light to turn black and white."},
};

// "{size}" keeps its English name in each table because sample_photo() fills it under the name
// "size"; only the words around it are translated. The first photo gets "Foto, 2048 × 1181 px"
// from this template.
constexpr SampleTexts de{
    .photo_size = "Foto, {size}",
    .titles = {"Schloss in der Dämmerung", "Alte Gasse bei Nacht", "Segelboot bei Sonnenuntergang",
               "Lavendelfeld", "Pferd am Stall", "Kajaks im Tal", "Feld bei Sonnenuntergang"},
    .captions = {"Licht der blauen Stunde, wärmer oder kühler zu machen.",
                 "Eine dunkle Szene zum Aufhellen, ohne die Laternen zu verlieren.",
                 "Ein weiter Flusshorizont zum Geraderichten und Zuschneiden.",
                 "Kräftige Farben zum Ausprobieren von Looks.",
                 "Ein heller Himmel zum Abdunkeln mit einer Verlaufsmaske.",
                 "Tiefes Grün zum Ausprobieren von Auto und den Farbreglern.",
                 "Warmes Abendlicht für Schwarzweiß."},
};

// Accented letters and the curly apostrophe take more than one byte in UTF-8, so the size of such
// a view counts bytes, not letters: "Château" is 7 letters but 8 bytes. Cutting one of these texts
// at a byte position can split a letter.
constexpr SampleTexts fr{
    .photo_size = "Photo, {size}",
    .titles = {"Château au crépuscule", "Vieille rue la nuit", "Voilier au coucher du soleil",
               "Champ de lavande", "Cheval près de l’écurie", "Kayaks dans la vallée",
               "Champ au coucher du soleil"},
    .captions = {"La lumière de l’heure bleue, à réchauffer ou à refroidir.",
                 "Une scène sombre à éclaircir sans perdre les lampadaires.",
                 "Un large horizon de fleuve à redresser et à recadrer.",
                 "Des couleurs vives pour essayer les styles.",
                 "Un ciel clair à assombrir avec un masque dégradé.",
                 "Des verts profonds pour essayer Auto et les curseurs Couleur.",
                 "Une chaude lumière du soir à passer en noir et blanc."},
};

// Titles are translated while file names are not: the fourth photo is titled "Campo de lavanda"
// here, and its file is still "Lavender field.jpg" from kSampleRows.
constexpr SampleTexts es{
    .photo_size = "Foto, {size}",
    .titles = {"Castillo al anochecer", "Calle antigua de noche", "Velero al atardecer",
               "Campo de lavanda", "Caballo junto al establo", "Kayaks en el valle",
               "Campo al atardecer"},
    .captions = {"Luz de la hora azul para hacerla más cálida o más fría.",
                 "Una escena oscura para aclarar sin perder las farolas.",
                 "Un amplio horizonte de río para enderezar y recortar.",
                 "Colores intensos para probar estilos.",
                 "Un cielo claro para oscurecer con una máscara degradada.",
                 "Verdes profundos para probar Auto y los controles de Color.",
                 "Cálida luz de tarde para pasar a blanco y negro."},
};

// The sixth caption names interface controls, here "Automatikus" and "Szín", as plain literals.
// Renaming a control in the interface texts does not change them, so the captions have to be
// edited along with it.
constexpr SampleTexts hu{
    .photo_size = "Fotó, {size}",
    .titles = {"Kastély alkonyatkor", "Régi utca éjjel", "Vitorlás naplementekor", "Levendulamező",
               "Ló az istálló mellett", "Kajakok a völgyben", "Mező naplementekor"},
    .captions = {"A kék óra fénye, melegebbre vagy hűvösebbre hangolható.",
                 "Sötét jelenet, amely a lámpák elvesztése nélkül világosítható.",
                 "Széles folyami horizont kiegyenesítéshez és vágáshoz.",
                 "Erős színek a stílusok kipróbálásához.",
                 "Világos ég, amely színátmenetes maszkkal sötétíthető.",
                 "Mély zöldek az Automatikus és a Szín csúszkák kipróbálásához.",
                 "Meleg esti fény fekete-fehérré alakításhoz."},
};

// The order in which these tables are defined has no effect; a table's place in SAMPLE_TEXTS
// decides which language index it serves.
constexpr SampleTexts sk{
    .photo_size = "Fotka, {size}",
    .titles = {"Zámok za súmraku", "Stará ulica v noci", "Plachetnica pri západe slnka",
               "Levanduľové pole", "Kôň pri stajni", "Kajaky v údolí", "Pole pri západe slnka"},
    .captions = {"Svetlo modrej hodinky na oteplenie alebo ochladenie.",
                 "Tmavá scéna na zosvetlenie bez straty lámp.",
                 "Široký obzor rieky na vyrovnanie a orezanie.",
                 "Výrazné farby na skúšanie štýlov.",
                 "Jasná obloha na stmavenie prechodovou maskou.",
                 "Sýta zeleň na vyskúšanie Auto a posuvníkov Farba.",
                 "Teplé večerné svetlo na prevod do čiernobielej."},
};

constexpr SampleTexts ro{
    .photo_size = "Fotografie, {size}",
    .titles = {"Castel la amurg", "Stradă veche noaptea", "Velier la apus", "Câmp de lavandă",
               "Cal lângă grajd", "Caiace în vale", "Câmp la apus"},
    .captions = {"Lumina orei albastre, de încălzit sau de răcit.",
                 "O scenă întunecată de luminat fără a pierde felinarele.",
                 "Un orizont larg de râu de îndreptat și de decupat.",
                 "Culori puternice pe care să încercați stiluri.",
                 "Un cer luminos de întunecat cu o mască în degrade.",
                 "Verde intens pe care să încercați Auto și glisoarele Culoare.",
                 "Lumină caldă de seară de transformat în alb-negru."},
};

}  // namespace

// The place in this array is the language index, so index 4 shows the Hungarian texts, and the
// order has to agree with ui::texts::current_index(). An extra pointer does not compile, but a
// missing one leaves a null that sample_texts() would dereference.
const std::array<const SampleTexts*, ui::texts::kLanguageCount> SAMPLE_TEXTS{&en, &de, &fr, &es,
                                                                             &hu, &sk, &ro};

}  // namespace photo_app::samples
