// The page document: an in-memory vector drawing of pages and a tree of layers (node.h), with
// reusable symbols, pattern tiles and embedded images. It has no file form; the document owns
// its lists, and the nodes in them may be shared with other documents.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "document/node.h"

namespace document {

struct Page {
  std::string name;
  double width = 0.0;
  double height = 0.0;
};

struct Document {
  std::vector<Page> pages;
  std::vector<NodeRef> layers;  // drawn first to last
  std::vector<Shared<Definition>> symbols;
  std::vector<Shared<Definition>> patterns;
  std::map<std::string, Shared<ImageData>, std::less<>> images;
  std::uint64_t next_id = 1;
  Metadata metadata;  // not read by the renderer
};

// The document every render starts from: one page "1" of 612 × 792, one empty layer
// "Layer 1" with id 1, next_id 2.
Document default_document();

// Appends the node as the last child of the first layer, copying that layer first when it is
// shared. A document without layers first gets "Layer 1" with the next id. When the first
// layer cannot hold children (a path, say), the node is dropped and nothing changes.
void add_node(Document& document, Node node);

}  // namespace document
