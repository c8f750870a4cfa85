// Guides as the application supplies them, the guide being followed (GuideRun), the set of
// read guides (learned.json), the guide markup, grouping by section and the learn search.
// The UI framework's global of the run and the learn panel's reaction live in shell/ui.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

namespace shell::learn {

// What "Show me" runs; the interface belongs to the UI side (shell/ui/learn.h).
class GuidePractice;

struct Paragraph {
  std::string text;
};
struct Steps {
  std::vector<std::string> texts;
};
struct Tip {
  std::string text;
};
struct Heading {
  std::string text;
};
using GuideBlock = std::variant<Paragraph, Steps, Tip, Heading>;

struct Guide {
  std::string id;
  std::string title;
  std::string summary;
  std::optional<std::string> section;  // none: the group of guides without a section
  std::string words;                   // further search words, never shown
  std::vector<GuideBlock> body;
  std::optional<std::span<const std::uint8_t>> picture;  // a static JPEG shown with the article
  std::shared_ptr<const GuidePractice> practice;
};

struct GuideStep {
  std::string key;
  std::string text;
};

struct GuideRun {
  std::vector<GuideStep> steps;
  std::string id;
  std::string title;
  std::unordered_set<std::string> done;
};

// Records a finished step of the followed guide: true when `key` was added (the caller then
// notifies and redraws); false for another guide's id or a key already done.
bool record_step(GuideRun& run, std::string_view guide_id, std::string_view step_key);

using LearnedSet = std::unordered_set<std::string>;
// The read guides in `file` (a JSON array of strings); any failure gives an empty set.
LearnedSet read_learned(const std::filesystem::path& file);
// The owner's set, read from learned.json in the data folder on the first call only.
struct LearnedOwner {
  std::optional<LearnedSet> set;
};
LearnedSet& load_learned(LearnedOwner& owner);
// learned.json's text: the ids sorted by their bytes, one per line in a two-space indented
// array, no line break after the closing bracket.
std::string learned_text(const LearnedSet& set);
// Writes `set` to learned.json in the data folder (made when missing), together with the ids
// the file holds now: two panels each keep a set of their own, and neither may drop the
// other's marks. A file that cannot be read adds nothing. Silent when there is no data
// folder; a failed write is logged under "shell::learn".
void save_learned(const LearnedSet& set);

enum class SpanKind : std::uint8_t { Label, Key };
struct TextSpan {
  std::size_t start = 0;  // byte offsets into the plain text
  std::size_t end = 0;
  SpanKind kind = SpanKind::Label;
  bool operator==(const TextSpan&) const = default;
};
struct SpannedText {
  std::string text;
  std::vector<TextSpan> spans;
};
// A key-binding name ("ctrl-s") to its display label (the kit's keystroke_label).
using KeyLabel = std::function<std::string(std::string_view binding)>;
// Resolves "[label]", "{key:name}" (the label between two U+202F) and "{app}" (`app_name`).
SpannedText guide_text_spans(std::string_view text, const KeyLabel& key_label,
                             std::string_view app_name);

// Every text of a body in order.
std::vector<std::string_view> guide_body_texts(const std::vector<GuideBlock>& body);

// The guides a content offers, shared: a content keeps one list and hands it out until the
// guides change (another language), so that a frame reading it copies nothing.
using GuideList = std::shared_ptr<const std::vector<Guide>>;

// Guides without a section first, then each section in order of first appearance (the guides
// moved, not copied, into the answer).
std::vector<Guide> guide_sections(std::vector<Guide> guides);

struct LearnHit {
  std::size_t position = 0;
  std::uint32_t score = 0;
  const Guide* guide = nullptr;
};
std::vector<LearnHit> learn_search_hits(std::string_view query, const std::vector<Guide>& guides,
                                        const KeyLabel& key_label, std::string_view app_name);
// Higher score first, then the lower position.
void learn_sort_hits(std::vector<LearnHit>& hits);

}  // namespace shell::learn
