// Reading JSON text into a value tree, on top of the pull reader. Owns nothing beyond the
// tree it returns; never keeps a partly read tree.
#pragma once

#include <string_view>

#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/result.h"

namespace base::json {

// Reads the whole value that the reader's next token begins and leaves the reader just past
// it. A key given twice in one object keeps its first place and its last value, unless the
// reader rejects duplicates. Fails with the reader's first error.
Result<Value, ReadError> read_value(Reader& reader);

// Reads a whole document: one value of any kind, then nothing but whitespace.
// Fails with the reader's first error (TrailingCharacters for text after the value).
Result<Value, ReadError> parse(std::string_view text, const ReaderOptions& options = {});

}  // namespace base::json
