// The XML tree under the sidecar reader: Expat with namespace processing, flattened into one
// vector of nodes in document order. Document type declarations (and with them every entity
// declaration) are refused, so the only entities are the five predefined ones and character
// references; the number of nodes is capped before anything is stored. Owns its nodes; no
// state outlives a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace photo_app::catalog::xml {

enum class NodeKind : std::uint8_t {
  Element,
  Text,   // adjacent character data and CDATA sections, entities expanded, as one node
  Other,  // comment or processing instruction
};

struct Attribute {
  std::uint32_t uri = 0;  // index into Tree::uris; 0 is "no namespace"
  std::string local;
  std::string value;  // as the parser hands it on (attribute-value normalised)
};

// Pre-order: a node's subtree is the nodes after it up to `end`, and its next sibling is the
// node at `end`.
struct Node {
  NodeKind kind = NodeKind::Other;
  std::uint32_t uri = 0;  // elements
  std::uint32_t end = 0;  // one past the last node of the subtree
  std::uint32_t first_attribute = 0;
  std::uint32_t attribute_count = 0;
  std::string value;  // the local name of an element, the text of a text node
};

struct Tree {
  std::vector<Node> nodes;
  std::vector<Attribute> attributes;
  std::vector<std::string> uris;  // distinct namespace URIs, "" first

  bool is(const Node& node, std::string_view uri, std::string_view local) const {
    return node.kind == NodeKind::Element && uris[node.uri] == uri && node.value == local;
  }
  bool is(const Attribute& attribute, std::string_view uri, std::string_view local) const {
    return uris[attribute.uri] == uri && attribute.local == local;
  }
};

// Parses UTF-8 `text` (a declared encoding is overridden). Fails with the parser's message
// and position, for a document type declaration, and when the document would hold more than
// `node_limit` nodes.
base::Result<Tree, std::string> parse(std::string_view text, std::size_t node_limit);

}  // namespace photo_app::catalog::xml
