// The one scoring function of the shell's searches (the learn panel's guides, the start
// screen's tasks, templates and recent files): query words against a primary text (a title,
// a file name) and a secondary text, ignoring case and the accents of the seven interface
// languages. Stateless; folds its inputs anew on every call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Full Unicode lower-case per character (ICU), then the accented letters of the seven
// languages to their base letter. Ill-formed UTF-8 reads as U+FFFD.
std::string fold_for_search(std::string_view text);

// None when a query word is found nowhere (or the query has no words); otherwise per word 3
// (a word of the primary text begins with it), 2 (inside the primary text) or 1 (inside the
// secondary text), plus 2 when the primary text begins with the trimmed query.
std::optional<std::uint32_t> search_match_score(std::string_view query, std::string_view primary,
                                                std::string_view secondary);

}  // namespace shell
