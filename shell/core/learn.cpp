/*
 * Keeps track of which guides were read and which steps were done, and prepares guide texts for
 * display and search. Read marks are loaded once per owner, then merged with the file's current
 * ids on each save. Guide markup is resolved to plain text plus byte spans, and the search runs
 * over that same plain text, so it matches what the reader sees. Search hits and body texts point
 * into the caller's guides, which must stay alive and unmoved while these are used.
 */
#include "shell/core/learn.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/atomic_file.h"
#include "base/json/parse.h"
#include "base/json/write.h"
#include "base/log_sink.h"
#include "shell/core/app.h"
#include "shell/core/search.h"

namespace shell::learn {

bool record_step(GuideRun& run, std::string_view guide_id, std::string_view step_key) {
  if (guide_id != run.id) return false;
  // emplace leaves a key that is already present alone and reports false, so a repeated step
  // causes no second redraw.
  return run.done.emplace(step_key).second;
}

LearnedSet read_learned(const std::filesystem::path& file) {
  // A guide list is small; a file much larger than any real one is not read.
  constexpr std::uintmax_t kMaxBytes = 4 << 20;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxBytes) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto parsed = base::json::parse(text);
  if (!parsed || !parsed->is_array()) return {};
  LearnedSet set;
  for (const auto& element : parsed->as_array()) {
    // One element that is not a string discards the whole list, including ids already collected.
    if (!element.is_string()) return {};
    set.insert(element.as_string());
  }
  return set;
}

LearnedSet& load_learned(LearnedOwner& owner) {
  if (!owner.set) {
    auto dir = data_dir();
    // A missing data folder also stores an empty set, so later calls return it without trying
    // again. The reference returned below points into the owner.
    owner.set = dir ? read_learned(*dir / "learned.json") : LearnedSet{};
  }
  return *owner.set;
}

std::string learned_text(const LearnedSet& set) {
  // The set has no fixed order; sorting views of its strings gives the same text for the same ids.
  // An empty set is written as "[]".
  std::vector<std::string_view> ids(set.begin(), set.end());
  std::sort(ids.begin(), ids.end());
  std::string out;
  out.reserve(128);
  out += '[';
  for (std::size_t i = 0; i < ids.size(); ++i) {
    out += i == 0 ? "\n  " : ",\n  ";
    base::json::append_string(out, ids[i]);
  }
  out += ids.empty() ? "]" : "\n]";
  return out;
}

void save_learned(const LearnedSet& set) {
  const auto dir = data_dir();
  if (!dir) return;
  const std::filesystem::path target = *dir / "learned.json";
  // Reading just before writing makes a save a union: with "a" in the file and "b" in `set`, both
  // are written. A save therefore cannot unmark a guide.
  LearnedSet all = read_learned(target);
  all.insert(set.begin(), set.end());
  auto written =
      base::write_document_atomically(target, learned_text(all), base::ParentFolder::Create);
  if (!written) base::log_warning("shell::learn", "learned guides: " + written.error().message());
}

SpannedText guide_text_spans(std::string_view text, const KeyLabel& key_label,
                             std::string_view app_name) {
  constexpr std::string_view kNarrowSpace = "\u202F";
  SpannedText out;
  out.text.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    // "[Save] now" has its bracket closed at 5: "Save" is appended with span 0 to 4, and reading
    // resumes at 6. The inside is copied as it stands, so markup within a label is not resolved.
    // Without a closing bracket the "[" falls through as ordinary text.
    if (rest[0] == '[') {
      const std::size_t close = rest.find(']', 1);
      if (close != std::string_view::npos) {
        const std::size_t start = out.text.size();
        out.text.append(rest.substr(1, close - 1));
        out.spans.push_back({start, out.text.size(), SpanKind::Label});
        i += close + 1;
        continue;
      }
    } else if (rest.size() >= 5 && rest.starts_with("{key:")) {
      const std::size_t close = rest.find('}', 5);
      if (close != std::string_view::npos) {
        // The span starts before the first narrow space and ends after the second, so both belong
        // to the key. Each takes three bytes in UTF-8: a six-byte label gives a span of 12.
        const std::size_t start = out.text.size();
        out.text.append(kNarrowSpace);
        // Calling an empty std::function would throw, so without a labeller only the two spaces
        // appear.
        out.text.append(key_label ? key_label(rest.substr(5, close - 5)) : std::string());
        out.text.append(kNarrowSpace);
        out.spans.push_back({start, out.text.size(), SpanKind::Key});
        i += close + 1;
        continue;
      }
    } else if (rest.size() >= 5 && rest.starts_with("{app}")) {
      out.text.append(app_name);
      i += 5;
      continue;
    }
    // Copying single bytes keeps multi-byte characters whole, because the markers are ASCII and
    // cannot match inside one.
    out.text.push_back(rest[0]);
    ++i;
  }
  return out;
}

std::vector<std::string_view> guide_body_texts(const std::vector<GuideBlock>& body) {
  std::vector<std::string_view> texts;
  for (const auto& block : body) {
    if (const auto* steps = std::get_if<Steps>(&block)) {
      texts.insert(texts.end(), steps->texts.begin(), steps->texts.end());
    } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
      texts.push_back(paragraph->text);
    } else if (const auto* tip = std::get_if<Tip>(&block)) {
      texts.push_back(tip->text);
    } else {
      // Heading is the one alternative left. A new block type needs a branch above, or std::get
      // throws here.
      texts.push_back(std::get<Heading>(block).text);
    }
  }
  return texts;
}

std::vector<Guide> guide_sections(std::vector<Guide> guides) {
  // Each guide's group, by the index of its section's first appearance (0: none).
  std::vector<const std::optional<std::string>*> groups{nullptr};
  std::vector<std::size_t> group_of(guides.size(), 0);
  for (std::size_t i = 0; i < guides.size(); ++i) {
    const std::optional<std::string>& section = guides[i].section;
    if (!section) continue;
    const auto found = std::find_if(groups.begin() + 1, groups.end(),
                                    [&](const auto* group) { return *group == section; });
    // When the section is new, `found` is the end, whose index is the slot push_back fills next.
    // The index must be taken first, since push_back may invalidate the iterator.
    group_of[i] = static_cast<std::size_t>(found - groups.begin());
    if (found == groups.end()) groups.push_back(&section);
  }
  std::vector<Guide> ordered;
  ordered.reserve(guides.size());
  // Moving starts after grouping is finished, because `groups` points at the sections inside
  // `guides`. Sections B, none, A, B get groups 1, 0, 2, 1 and come out as none, B, B, A.
  for (std::size_t group = 0; group < groups.size(); ++group) {
    for (std::size_t i = 0; i < guides.size(); ++i) {
      if (group_of[i] == group) ordered.push_back(std::move(guides[i]));
    }
  }
  return ordered;
}

std::vector<LearnHit> learn_search_hits(std::string_view query, const std::vector<Guide>& guides,
                                        const KeyLabel& key_label, std::string_view app_name) {
  std::vector<LearnHit> hits;
  std::string secondary;
  for (std::size_t position = 0; position < guides.size(); ++position) {
    const Guide& guide = guides[position];
    secondary.clear();
    secondary += guide.summary;
    secondary += ' ';
    secondary += guide.words;
    secondary += ' ';
    bool first = true;
    for (std::string_view text : guide_body_texts(guide.body)) {
      if (!first) secondary += ' ';
      first = false;
      // Resolving the markup first lets a query match a key's label or the application's name
      // rather than its placeholder.
      secondary += guide_text_spans(text, key_label, app_name).text;
    }
    if (auto score = search_match_score(query, guide.title, secondary)) {
      hits.push_back({position, *score, &guide});
    }
  }
  return hits;
}

void learn_sort_hits(std::vector<LearnHit>& hits) {
  // Hits from one search have distinct positions, so equal scores fall back to the guides' own
  // order.
  std::stable_sort(hits.begin(), hits.end(), [](const LearnHit& a, const LearnHit& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.position < b.position;
  });
}

}  // namespace shell::learn
