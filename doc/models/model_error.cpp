/*
 * Turns a ModelError into its two texts: message() gives a sentence for display, diagnostic() a
 * compact form for logs. Both choose by kind; message() puts the carried text in unchanged, while
 * diagnostic() joins the variant name with the text in escaped form.
 */
#include "doc/models/model_error.h"

#include <string_view>

#include <fmt/core.h>

namespace doc::models {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a Kind is added.
std::string_view kind_name(ModelError::Kind kind) {
  using K = ModelError::Kind;
  switch (kind) {
    case K::Manifest:
      return "Manifest";
    case K::NotInstalled:
      return "NotInstalled";
    case K::NotForThisComputer:
      return "NotForThisComputer";
    case K::Download:
      return "Download";
    case K::Damaged:
      return "Damaged";
    case K::Io:
      return "Io";
    case K::Cancelled:
      return "Cancelled";
    case K::Model:
      return "Model";
    case K::Input:
      return "Input";
    case K::Unavailable:
      return "Unavailable";
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return "Manifest";
}

// Quotes a text for a log line: quotes, backslashes and control characters are escaped, so a
// carried text can never break the line it is logged on.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, UTF-8 bytes are negative and would pass the test for less than 0x20;
    // as unsigned they are 0x80 or more.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", byte);
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

std::string ModelError::message() const {
  switch (kind) {
    case Kind::Manifest:
      return fmt::format("the model list is damaged: {}", text);
    case Kind::NotInstalled:
      return fmt::format("the model {} is not downloaded", text);
    case Kind::NotForThisComputer:
      return fmt::format("the model {} is not made for this computer", text);
    case Kind::Download:
      return fmt::format("download: {}", text);
    case Kind::Damaged:
      return fmt::format("the model file {} does not match its checksum", text);
    case Kind::Io:
      return fmt::format("file: {}", text);
    case Kind::Cancelled:
      return "cancelled";
    case Kind::Model:
      return fmt::format("the model could not run: {}", text);
    case Kind::Input:
      return fmt::format("the input is not usable: {}", text);
    case Kind::Unavailable:
      return fmt::format("not available here: {}", text);
  }
  return text;
}

std::string ModelError::diagnostic() const {
  // Cancelled carries no text, so its name stands without brackets; an Io error with the text x
  // gives Io("x").
  if (kind == Kind::Cancelled) return std::string(kind_name(kind));
  return fmt::format("{}({})", kind_name(kind), quoted(text));
}

}  // namespace doc::models
