/*
 * Picks and assembles the user-visible texts about local models from constant tables with one
 * column per interface language. An id is matched against the fixed names first, then tried as a
 * translation pair, and otherwise falls to the runtime row; names, descriptions and questions
 * share this row order. Fixed texts are views of string literals, while translation labels are
 * filled from a template and kept in a mutex-guarded set, so both kinds can be returned as views.
 * Download sizes are formatted into new strings.
 */
#include "shell/core/ml/names.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <set>

#include "base/text.h"

namespace shell::ml {

namespace {

// The width of the text tables and the modulus in column(). Raising it without adding a text to
// each row still compiles: std::array fills the missing entries with empty views, which would show
// as blank text.
constexpr std::size_t kLanguageCount = 7;
constexpr Language kFrench = 2;

// Rows of the three model tables: the six models with a name of their own, then a translation
// (a template), then everything else (the picture model runtime).
constexpr std::array<std::string_view, 6> kNamedIds{"people",      "subject",      "assistant",
                                                    "speech-base", "speech-small", "speech-best"};
// These two rows follow the named ones, so both constants must shift when an id is added to
// kNamedIds: a seventh name takes row 6, which moves translations to 7 and the runtime to 8.
constexpr std::size_t kTranslationRow = 6;
constexpr std::size_t kRuntimeRow = 7;

// clang-format off
constexpr std::array<std::array<std::string_view, kLanguageCount>, 8> kNames{{
    {{"People finder", "Personenerkennung", "Détection des personnes", "Detector de personas", "Emberfelismerő", "Rozpoznávanie ľudí", "Detector de persoane"}},
    {{"Subject finder", "Motiverkennung", "Détection du sujet", "Detector de sujetos", "Témafelismerő", "Rozpoznávanie motívu", "Detector de subiect"}},
    {{"Document assistant", "Dokumentassistent", "Assistant de documents", "Asistente de documentos", "Dokumentumasszisztens", "Asistent dokumentov", "Asistent pentru documente"}},
    {{"Quick speech model", "Schnelles Sprachmodell", "Modèle vocal rapide", "Modelo de voz rápido", "Gyors beszédmodell", "Rýchly rečový model", "Model de vorbire rapid"}},
    {{"Better speech model", "Besseres Sprachmodell", "Modèle vocal précis", "Modelo de voz preciso", "Pontosabb beszédmodell", "Presnejší rečový model", "Model de vorbire mai precis"}},
    {{"Best speech model", "Bestes Sprachmodell", "Modèle vocal le plus précis", "Modelo de voz más preciso", "Legpontosabb beszédmodell", "Najpresnejší rečový model", "Cel mai precis model de vorbire"}},
    {{"Translation {from} → {to}", "Übersetzung {from} → {to}", "Traduction {from} → {to}", "Traducción {from} → {to}", "Fordítás: {from} → {to}", "Preklad {from} → {to}", "Traducere {from} → {to}"}},
    {{"Picture model runtime", "Laufzeit für Bildmodelle", "Moteur des modèles d’image", "Motor de modelos de imagen", "Képmodell-futtató", "Spúšťač obrazových modelov", "Motor modele de imagine"}},
}};
// model_display_name reads this table and kNames with one row and column, so a row moved in one
// table alone would pair a name with another model's description. The translation row is returned
// without being filled, so it must not hold placeholders.
constexpr std::array<std::array<std::string_view, kLanguageCount>, 8> kDescriptions{{
    {{"Finds people in each frame, quickly enough for whole clips.", "Findet Personen in jedem Bild, schnell genug für ganze Clips.", "Trouve les personnes dans chaque image, assez vite pour des clips entiers.", "Encuentra personas en cada fotograma, lo bastante rápido para clips enteros.", "Minden képkockán megtalálja az embereket, egész klipekhez is elég gyorsan.", "Nájde ľudí v každej snímke, dosť rýchlo na celé klipy.", "Găsește persoanele în fiecare cadru, destul de repede pentru clipuri întregi."}},
    {{"Finds the main subject of a picture to cut it out.", "Findet das Hauptmotiv eines Bildes zum Freistellen.", "Trouve le sujet principal d’une image pour le détourer.", "Encuentra el sujeto principal de una imagen para recortarlo.", "Megtalálja a kép fő témáját a kivágáshoz.", "Nájde hlavný motív obrázka na vystrihnutie.", "Găsește subiectul principal al unei imagini pentru decupare."}},
    {{"Summarises documents and answers questions about them, in many languages.", "Fasst Dokumente zusammen und beantwortet Fragen dazu, in vielen Sprachen.", "Résume les documents et répond aux questions à leur sujet, dans de nombreuses langues.", "Resume documentos y responde preguntas sobre ellos, en muchos idiomas.", "Összefoglalja a dokumentumokat, és válaszol a kérdésekre, sok nyelven.", "Zhrnie dokumenty a odpovie na otázky o nich, v mnohých jazykoch.", "Rezumă documentele și răspunde la întrebări despre ele, în multe limbi."}},
    {{"Writes down what is said, quickly. Best for clear English.", "Schreibt schnell auf, was gesagt wird. Am besten für klares Englisch.", "Écrit vite ce qui est dit. Idéal pour un anglais clair.", "Escribe rápido lo que se dice. Ideal para inglés claro.", "Gyorsan leírja, amit mondanak. Tiszta angol beszédhez a legjobb.", "Rýchlo zapíše, čo zaznie. Najlepšie pre jasnú angličtinu.", "Scrie repede ce se spune. Cel mai bun pentru engleză clară."}},
    {{"More accurate, also for Hungarian, German and other languages.", "Genauer, auch für Ungarisch, Deutsch und andere Sprachen.", "Plus précis, aussi pour le hongrois, l’allemand et d’autres langues.", "Más preciso, también para húngaro, alemán y otros idiomas.", "Pontosabb, magyarul, németül és más nyelveken is.", "Presnejšie, aj pre maďarčinu, nemčinu a iné jazyky.", "Mai precis, și pentru maghiară, germană și alte limbi."}},
    {{"The most accurate in every language. Takes longer.", "Am genauesten in jeder Sprache. Dauert länger.", "Le plus précis dans toutes les langues. Plus lent.", "El más preciso en todos los idiomas. Tarda más.", "Minden nyelven a legpontosabb. Tovább tart.", "Najpresnejšie v každom jazyku. Trvá dlhšie.", "Cel mai precis în orice limbă. Durează mai mult."}},
    {{"Translates documents on this computer.", "Übersetzt Dokumente auf diesem Computer.", "Traduit les documents sur cet ordinateur.", "Traduce documentos en este equipo.", "Dokumentumokat fordít ezen a számítógépen.", "Prekladá dokumenty na tomto počítači.", "Traduce documente pe acest computer."}},
    {{"Runs the picture models. Downloaded with the first one.", "Führt die Bildmodelle aus. Kommt mit dem ersten.", "Fait tourner les modèles d’image. Téléchargé avec le premier.", "Ejecuta los modelos de imagen. Se descarga con el primero.", "A képmodelleket futtatja. Az elsővel együtt töltődik le.", "Spúšťa obrazové modely. Stiahne sa s prvým.", "Rulează modelele de imagine. Se descarcă odată cu primul."}},
}};
// Each question is a whole sentence, not a frame around kNames, because the name changes form
// inside it: Hungarian "Emberfelismerő" becomes "Letölti az emberfelismerőt?". Only the
// translation row is a template.
constexpr std::array<std::array<std::string_view, kLanguageCount>, 8> kQuestions{{
    {{"Download the people finder?", "Die Personenerkennung laden?", "Télécharger la détection des personnes ?", "¿Descargar el detector de personas?", "Letölti az emberfelismerőt?", "Stiahnuť rozpoznávanie ľudí?", "Descărcați detectorul de persoane?"}},
    {{"Download the subject finder?", "Die Motiverkennung laden?", "Télécharger la détection du sujet ?", "¿Descargar el detector de sujetos?", "Letölti a témafelismerőt?", "Stiahnuť rozpoznávanie motívu?", "Descărcați detectorul de subiect?"}},
    {{"Download the document assistant?", "Den Dokumentassistenten laden?", "Télécharger l’assistant de documents ?", "¿Descargar el asistente de documentos?", "Letölti a dokumentumasszisztenst?", "Stiahnuť asistenta dokumentov?", "Descărcați asistentul pentru documente?"}},
    {{"Download the quick speech model?", "Das schnelle Sprachmodell laden?", "Télécharger le modèle vocal rapide ?", "¿Descargar el modelo de voz rápido?", "Letölti a gyors beszédmodellt?", "Stiahnuť rýchly rečový model?", "Descărcați modelul de vorbire rapid?"}},
    {{"Download the better speech model?", "Das bessere Sprachmodell laden?", "Télécharger le modèle vocal précis ?", "¿Descargar el modelo de voz preciso?", "Letölti a pontosabb beszédmodellt?", "Stiahnuť presnejší rečový model?", "Descărcați modelul de vorbire mai precis?"}},
    {{"Download the best speech model?", "Das beste Sprachmodell laden?", "Télécharger le modèle vocal le plus précis ?", "¿Descargar el modelo de voz más preciso?", "Letölti a legpontosabb beszédmodellt?", "Stiahnuť najpresnejší rečový model?", "Descărcați cel mai precis model de vorbire?"}},
    {{"Download the {from} → {to} translation model?", "Das Übersetzungsmodell {from} → {to} laden?", "Télécharger le modèle de traduction {from} → {to} ?", "¿Descargar el modelo de traducción {from} → {to}?", "Letölti a fordítómodellt ({from} → {to})?", "Stiahnuť prekladový model {from} → {to}?", "Descărcați modelul de traducere {from} → {to}?"}},
    {{"Download the picture model runtime?", "Die Laufzeit für Bildmodelle laden?", "Télécharger le moteur des modèles d’image ?", "¿Descargar el motor de modelos de imagen?", "Letölti a képmodell-futtatót?", "Stiahnuť spúšťač obrazových modelov?", "Descărcați motorul modelelor de imagine?"}},
}};
// The row is the language being named, the column the language it is named in: row 2, column 1 is
// "Deutsch". Labels insert these names in the middle of a phrase, hence lower-case forms such as
// "allemand". There must be exactly one row more than kLanguageCodes has codes.
constexpr std::array<std::array<std::string_view, kLanguageCount>, 6> kLanguageNames{{
    {{"Hungarian", "Ungarisch", "hongrois", "húngaro", "magyar", "maďarčina", "maghiară"}},  // "hu"
    {{"Romanian", "Rumänisch", "roumain", "rumano", "román", "rumunčina", "română"}},  // "ro"
    {{"German", "Deutsch", "allemand", "alemán", "német", "nemčina", "germană"}},  // "de"
    {{"French", "Französisch", "français", "francés", "francia", "francúzština", "franceză"}},  // "fr"
    {{"Spanish", "Spanisch", "espagnol", "español", "spanyol", "španielčina", "spaniolă"}},  // "es"
    {{"English", "Englisch", "anglais", "inglés", "angol", "angličtina", "engleză"}},  // any other
}};

// The codes of kLanguageNames' rows; the last row is everything else.
constexpr std::array<std::string_view, 5> kLanguageCodes{"hu", "ro", "de", "fr", "es"};

// The five texts of a row match the members of ModelTexts by position and have the same type, so
// two swapped texts would compile and appear in the wrong place. The placeholders {name}, {reason}
// and {size} must stay as spelled in every language, since model_texts hands these templates out
// unfilled.
constexpr std::array<ModelTexts, kLanguageCount> kTexts{{
    {"{name} is ready.", "The download did not finish: {reason}",
     "The file arrived damaged and was thrown away. Try again.",
     "{size}, once. It then works offline on this computer, and nothing you open leaves it.",
     "A downloaded model was damaged on this computer and was removed. Download it again to use it."},
    {"{name} ist bereit.", "Der Download wurde nicht fertig: {reason}",
     "Die Datei kam beschädigt an und wurde verworfen. Bitte erneut versuchen.",
     "{size}, einmalig. Danach läuft es offline auf diesem Computer, und nichts, was Sie öffnen, verlässt ihn.",
     "Ein geladenes Modell war auf diesem Computer beschädigt und wurde entfernt. Laden Sie es erneut, um es zu verwenden."},
    {"{name} est prêt.", "Le téléchargement n’a pas abouti : {reason}",
     "Le fichier est arrivé abîmé et a été supprimé. Réessayez.",
     "{size}, une seule fois. Il fonctionne ensuite hors ligne sur cet ordinateur et rien de ce que vous ouvrez n’en sort.",
     "Un modèle téléchargé était abîmé sur cet ordinateur et a été supprimé. Téléchargez-le à nouveau pour l’utiliser."},
    {"{name} está listo.", "La descarga no terminó: {reason}",
     "El archivo llegó dañado y se descartó. Inténtelo de nuevo.",
     "{size}, una sola vez. Luego funciona sin conexión en este equipo y nada de lo que abra sale de él.",
     "Un modelo descargado estaba dañado en este equipo y se eliminó. Descárguelo de nuevo para usarlo."},
    {"{name} kész.", "A letöltés nem fejeződött be: {reason}",
     "A fájl sérülten érkezett, ezért eldobtuk. Próbálja újra.",
     "{size}, egyszer. Utána internet nélkül fut ezen a számítógépen, és semmi sem hagyja el, amit megnyit.",
     "Egy letöltött modell megsérült ezen a gépen, ezért eltávolítottuk. Töltse le újra a használatához."},
    {"{name} je pripravené.", "Sťahovanie sa nedokončilo: {reason}",
     "Súbor prišiel poškodený a bol zahodený. Skúste to znova.",
     "{size}, raz. Potom funguje offline na tomto počítači a nič, čo otvoríte, ho neopustí.",
     "Stiahnutý model bol na tomto počítači poškodený a bol odstránený. Ak ho chcete použiť, stiahnite ho znova."},
    {"{name} este gata.", "Descărcarea nu s-a încheiat: {reason}",
     "Fișierul a sosit deteriorat și a fost șters. Încercați din nou.",
     "{size}, o singură dată. Apoi funcționează offline pe acest computer și nimic din ce deschideți nu pleacă de pe el.",
     "Un model descărcat era deteriorat pe acest computer și a fost șters. Descărcați-l din nou pentru a-l folosi."},
}};
// clang-format on

std::size_t column(Language language) {
  // The remainder keeps the table index in range for every Language value: 6 stays 6, 7 wraps to 0
  // (English) and 9 to 2 (French).
  return language % kLanguageCount;
}

// The row of a model id in kNames, kDescriptions and kQuestions, translations excepted.
std::optional<std::size_t> named_row(std::string_view id) {
  for (std::size_t row = 0; row < kNamedIds.size(); ++row) {
    // The match is exact and case-sensitive: "speech-small" gives row 4, "speech" gives none. The
    // position in kNamedIds is itself the table row.
    if (kNamedIds[row] == id) return row;
  }
  return std::nullopt;
}

// The labels built so far; set nodes never move, so views into them stay valid.
struct BuiltLabels {
  // Guards the insertion into the set. Reading a returned view needs no lock, because a stored
  // string is never changed or erased.
  std::mutex mutex;
  // Labels are only ever added. Erasing one, or switching to a container that moves its strings,
  // such as a vector, would leave earlier views dangling; short strings are affected too, as their
  // characters may lie inside the string object.
  std::set<std::string, std::less<>> labels;
};

BuiltLabels& built_labels() {
  static BuiltLabels* labels = new BuiltLabels;  // never destroyed: views outlive static teardown
  return *labels;
}

}  // namespace

std::string_view language_name(std::string_view code, Language language) {
  // Starts at the fallback row, which is 5 with five codes, and stays there when no code matches.
  // "de" sets it to 2, while "en", "DE" and an empty text keep 5.
  std::size_t row = kLanguageCodes.size();
  for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
    if (kLanguageCodes[i] == code) row = i;
  }
  return kLanguageNames[row][column(language)];
}

std::optional<std::string_view> translate_model_label(std::string_view id, std::string_view templ,
                                                      Language language) {
  constexpr std::string_view prefix = "translate-";
  if (id.size() < prefix.size() || !id.starts_with(prefix)) return std::nullopt;
  const std::string_view rest = id.substr(prefix.size());
  // The first dash splits the pair, so only the target can hold further ones: "translate-hu-en"
  // leaves "hu-en", split into "hu" and "en". An id such as "translate-hu" has no second dash and
  // gives none, which sends the callers below to the runtime row.
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  // Both names are in the interface language, so the template must be in that language too. With
  // the English name template, "translate-hu-de" becomes "Translation Hungarian → German".
  const std::string label =
      base::fill_placeholders(templ, {{"from", language_name(rest.substr(0, dash), language)},
                                      {"to", language_name(rest.substr(dash + 1), language)}});
  BuiltLabels& built = built_labels();
  std::lock_guard lock(built.mutex);
  // insert gives the stored element whether it is new or was already there, so the view refers to
  // the set's string and not to the local label, which is destroyed on return.
  return std::string_view(*built.labels.insert(label).first);
}

ModelDisplayName model_display_name(std::string_view id, Language language) {
  const std::size_t col = column(language);
  if (const auto row = named_row(id)) return {kNames[*row][col], kDescriptions[*row][col]};
  if (const auto label = translate_model_label(id, kNames[kTranslationRow][col], language)) {
    return {*label, kDescriptions[kTranslationRow][col]};
  }
  // There is no error result: a new model id without a row of its own would be shown as the
  // picture model runtime.
  return {kNames[kRuntimeRow][col], kDescriptions[kRuntimeRow][col]};
}

// Tries the rows in the same order as model_display_name. The two must change together, or a
// model's name and its question could come from different rows.
std::string_view download_question(std::string_view id, Language language) {
  const std::size_t col = column(language);
  if (const auto row = named_row(id)) return kQuestions[*row][col];
  if (const auto label = translate_model_label(id, kQuestions[kTranslationRow][col], language)) {
    return *label;
  }
  return kQuestions[kRuntimeRow][col];
}

std::string format_download_size(std::uint64_t bytes, Language language) {
  const bool french = column(language) == kFrench;
  // The unit is chosen from the exact byte count, before rounding: 999,999,999 gives "1000 MB",
  // and one byte more gives "1.0 GB".
  if (bytes < 1'000'000'000) {
    // Below 10^9 the quotient stays below 1000.5, so a double holds it exactly enough.
    const double megabytes = std::round(static_cast<double>(bytes) / 1'000'000.0);
    // Rounding gives 0 below 500,000 bytes, and max lifts that to 1, so a small or zero size never
    // reads "0 MB". 1,500,000 bytes round up to 2.
    const auto whole = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(megabytes));
    return base::fill_placeholders(french ? "{n} Mo" : "{n} MB", {{"n", fmt::format("{}", whole)}});
  }
  // Without the L option fmt writes a point whatever the locale, and the replacement below relies
  // on that.
  std::string number = fmt::format("{:.1f}", static_cast<double>(bytes) / 1'000'000'000.0);
  // Column 0 is English and keeps the point. 2,560,000,000 bytes give "2.6 GB" in English, "2,6
  // GB" in German and "2,6 Go" in French.
  if (column(language) != 0) {
    for (char& c : number) {
      if (c == '.') c = ',';
    }
  }
  return base::fill_placeholders(french ? "{n} Go" : "{n} GB", {{"n", number}});
}

// The reference is to a constant with static storage, so a caller may keep it.
const ModelTexts& model_texts(Language language) {
  return kTexts[column(language)];
}

}  // namespace shell::ml
