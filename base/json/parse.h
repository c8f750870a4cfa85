// Reading JSON text into a value tree, on top of the pull reader. Owns nothing beyond the
// tree it returns; never keeps a partly read tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/result.h"

namespace base::json {

// Reads the whole value that the reader's next token begins and leaves the reader just past
// it. A key given twice in one object keeps its first place and its last value, unless the
// reader rejects duplicates. A scalar the reader marks bad (ReaderOptions::
// tolerate_bad_scalars) is a string's repaired text, or null for a number beyond the double
// range. Fails with the reader's first error.
Result<Value, ReadError> read_value(Reader& reader);

// What a tree holds in memory, as budgets count it: one Value per node, the bytes of every
// string and key, and one std::string per object member. Additive: a container costs its own
// Value plus its contents.
std::size_t tree_bytes(const Value& value);
// What a member adds to an object: its key and its value's tree.
std::size_t member_bytes(std::string_view key, const Value& value);

// read_value within `budget` bytes of tree: a value that would cost more is read to its end
// without being kept, and nothing is returned. A kept value's tree_bytes (less, when a key
// repeats) are taken off `budget`. Fails with the reader's first error, also inside a value
// that is not kept.
Result<std::optional<Value>, ReadError> read_value_within(Reader& reader, std::size_t& budget);

// Reads a whole document: one value of any kind, then nothing but whitespace.
// Fails with the reader's first error (TrailingCharacters for text after the value).
Result<Value, ReadError> parse(std::string_view text, const ReaderOptions& options = {});

}  // namespace base::json
