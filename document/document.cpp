/*
 * Builds the starting document, adds nodes to it, and answers questions about a node's children,
 * image key and outline. Both places that make a layer use default_layer and move next_id past the
 * layer's id.
 */
#include "document/document.h"

#include "document/node_outline.h"

namespace document {
namespace {

Node default_layer(std::uint64_t id) {
  Node layer;
  layer.name = "Layer 1";
  layer.kind = NodeKind::Layer{};
  layer.id = id;
  return layer;
}

}  // namespace

// The pointer leads into this source, so it is good only until the source changes or goes away.
const std::string* ImageSource::image_key() const {
  if (const Key* k = std::get_if<Key>(&value)) return &k->key;
  const Reference& r = std::get<Reference>(value);
  return r.key ? &*r.key : nullptr;
}

std::vector<NodeRef>* NodeKind::children() {
  if (Layer* l = get_if<Layer>()) return &l->children;
  if (Group* g = get_if<Group>()) return &g->children;
  if (ClipGroup* c = get_if<ClipGroup>()) return &c->children;
  return nullptr;
}

const std::vector<NodeRef>* NodeKind::children() const {
  // The cast removes const only to reach the other overload, which changes nothing; the result is
  // const again.
  return const_cast<NodeKind*>(this)->children();
}

Document default_document() {
  Document d;
  d.pages.push_back(Page{"1", 612.0, 792.0});
  d.layers.push_back(default_layer(1));
  d.next_id = 2;
  return d;
}

void add_node(Document& document, Node node) {
  if (document.layers.empty()) {
    document.layers.push_back(default_layer(document.next_id));
    ++document.next_id;
  }
  // Only kinds that hold children take the node; check before copying anything.
  if (!document.layers.front()->kind.children()) return;
  // Copying a shared layer copies its list of references, so the children themselves stay shared.
  Node& layer = document.layers.front().make_mut();
  layer.kind.children()->push_back(NodeRef(std::move(node)));
}

// The outline is in the node's own coordinates; node.transform is not applied.
std::optional<Outline> node_outline(const Node& node) {
  if (const auto* p = node.kind.get_if<NodeKind::Path>()) return Outline{p->elements, p->fill_rule};
  if (const auto* s = node.kind.get_if<NodeKind::Shape>())
    return Outline{shape_to_path(s->shape), FillRule::NonZero};
  if (const auto* i = node.kind.get_if<NodeKind::Image>()) {
    geometry::Path path;
    path.move_to({i->rect.x0, i->rect.y0});
    path.line_to({i->rect.x1, i->rect.y0});
    path.line_to({i->rect.x1, i->rect.y1});
    path.line_to({i->rect.x0, i->rect.y1});
    path.close();
    return Outline{std::move(path), FillRule::NonZero};
  }
  return std::nullopt;
}

}  // namespace document
