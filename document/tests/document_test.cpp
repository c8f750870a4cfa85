/*
 * Checks the document model: the default document, how add_node chooses a parent and shares
 * unchanged nodes between copies, the numbering of node kinds, and the outline taken from a node.
 * Documents hold their nodes through NodeRef, so several tests compare identity with same_as or by
 * address to tell a shared node from a copied one.
 */
#include <gtest/gtest.h>

#include "document/document.h"
#include "document/node_outline.h"

namespace document {
namespace {

// An open line with the even-odd rule, so that NodeOutline can tell a rule read from the node from
// the non-zero rule expected of a shape.
Node path_node(std::uint64_t id) {
  Node n;
  n.id = id;
  geometry::Path p;
  p.move_to({0, 0});
  p.line_to({10, 0});
  FillStyle fill;
  fill.paint = Paint::Solid{Color{0.2f, 0.4f, 0.6f, 1.0f}};
  n.kind = NodeKind::Path{p, {fill}, FillRule::EvenOdd};
  return n;
}

// Needs at least one layer, and a first layer whose kind has children, since the pointer is
// dereferenced unchecked.
const std::vector<NodeRef>& children_of_first_layer(const Document& d) {
  return *d.layers.front()->kind.children();
}

TEST(DefaultDocument, OnePageOneLayer) {
  const Document d = default_document();
  ASSERT_EQ(d.pages.size(), 1u);
  EXPECT_EQ(d.pages[0].name, "1");
  EXPECT_EQ(d.pages[0].width, 612.0);
  EXPECT_EQ(d.pages[0].height, 792.0);
  ASSERT_EQ(d.layers.size(), 1u);
  const Node& layer = *d.layers[0];
  EXPECT_EQ(layer.name, "Layer 1");
  EXPECT_EQ(layer.id, 1u);
  // Stops the test here if the kind is wrong, because the next line dereferences get_if.
  ASSERT_EQ(layer.kind.index(), 0u);
  const auto& l = *layer.kind.get_if<NodeKind::Layer>();
  EXPECT_TRUE(l.children.empty());
  EXPECT_EQ(l.color, (Color{0.31f, 0.5f, 1.0f, 1.0f}));
  EXPECT_FALSE(l.dimmed);
  EXPECT_EQ(layer.transform, geometry::Affine::identity());
  EXPECT_FALSE(layer.mask.has_value());
  EXPECT_TRUE(layer.metadata.empty());
  EXPECT_EQ(layer.opacity, 1.0f);
  EXPECT_TRUE(layer.visible);
  EXPECT_EQ(layer.blend_mode, BlendMode::Normal);
  EXPECT_TRUE(d.symbols.empty() && d.patterns.empty() && d.images.empty() && d.metadata.empty());
  // The layer has taken id 1, so 2 is the next one free.
  EXPECT_EQ(d.next_id, 2u);
}

// The caller draws the ids: the two calls use 2 and 3 and leave next_id at 4, which shows that
// add_node takes none itself when a layer exists.
TEST(AddNode, AppendsToTheFirstLayer) {
  Document d = default_document();
  add_node(d, path_node(d.next_id++));
  add_node(d, path_node(d.next_id++));
  ASSERT_EQ(children_of_first_layer(d).size(), 2u);
  EXPECT_EQ(children_of_first_layer(d)[0]->id, 2u);
  EXPECT_EQ(children_of_first_layer(d)[1]->id, 3u);
  EXPECT_EQ(d.next_id, 4u);
}

TEST(AddNode, CopiesASharedLayerAndLeavesTheOtherDocumentAlone) {
  Document a = default_document();
  add_node(a, path_node(2));
  Document b = a;  // shares the layer and its child
  ASSERT_TRUE(a.layers[0].same_as(b.layers[0]));
  add_node(b, path_node(3));
  EXPECT_FALSE(a.layers[0].same_as(b.layers[0]));
  EXPECT_EQ(children_of_first_layer(a).size(), 1u);
  EXPECT_EQ(children_of_first_layer(b).size(), 2u);
  // Only the list was copied: the first child is still one shared node.
  EXPECT_TRUE(children_of_first_layer(a)[0].same_as(children_of_first_layer(b)[0]));
  // No longer shared, b's layer is changed in place.
  ASSERT_TRUE(b.layers[0].is_unique());
  // The address is compared because equal contents could not tell a change in place from a fresh
  // copy.
  const Node* own = &*b.layers[0];
  add_node(b, path_node(4));
  EXPECT_EQ(&*b.layers[0], own);
  EXPECT_EQ(children_of_first_layer(a).size(), 1u);
  EXPECT_EQ(children_of_first_layer(b).size(), 3u);
}

// The created layer takes its id from next_id, 7, and moves it on to 8. The added node keeps the 9
// it came with.
TEST(AddNode, DocumentWithoutLayersGetsLayerOne) {
  Document d = default_document();
  d.layers.clear();
  d.next_id = 7;
  add_node(d, path_node(9));
  ASSERT_EQ(d.layers.size(), 1u);
  EXPECT_EQ(d.layers[0]->name, "Layer 1");
  EXPECT_EQ(d.layers[0]->id, 7u);
  EXPECT_EQ(d.layers[0]->kind.get_if<NodeKind::Layer>()->color, kDefaultLayerColor);
  EXPECT_EQ(d.next_id, 8u);
  ASSERT_EQ(children_of_first_layer(d).size(), 1u);
  EXPECT_EQ(children_of_first_layer(d)[0]->id, 9u);
}

TEST(AddNode, KindsWithChildrenTakeItAPathDropsIt) {
  struct Case {
    const char* name;
    NodeKind kind;
    bool takes;
  };
  const Case cases[] = {
      {"group", NodeKind::Group{}, true},         {"clip group", NodeKind::ClipGroup{}, true},
      {"path", NodeKind::Path{}, false},          {"image", NodeKind::Image{}, false},
      {"instance", NodeKind::Instance{5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document d = default_document();
    Node first;
    first.kind = c.kind;
    d.layers[0] = NodeRef(first);
    // This second reference makes the node shared, so even a write that changed nothing would have
    // to copy it first and fail the same_as check below.
    const NodeRef before = d.layers[0];
    add_node(d, path_node(2));
    const auto* kids = d.layers[0]->kind.children();
    EXPECT_EQ(kids != nullptr && kids->size() == 1, c.takes);
    if (!c.takes) {
      EXPECT_TRUE(d.layers[0].same_as(before));
    }
    // A dropped node must not cause a new layer to be made for it either.
    EXPECT_EQ(d.layers.size(), 1u);
  }
}

// Pins the order of the kinds and the last blend mode, so that inserting or moving an entry fails
// here.
TEST(NodeKind, NumbersFollowTheKindOrder) {
  EXPECT_EQ(NodeKind(NodeKind::Layer{}).index(), 0u);
  EXPECT_EQ(NodeKind(NodeKind::Group{}).index(), 1u);
  EXPECT_EQ(NodeKind(NodeKind::Path{}).index(), 2u);
  EXPECT_EQ(NodeKind(NodeKind::Shape{}).index(), 3u);
  EXPECT_EQ(NodeKind(NodeKind::Text{}).index(), 4u);
  EXPECT_EQ(NodeKind(NodeKind::Image{}).index(), 5u);
  EXPECT_EQ(NodeKind(NodeKind::ClipGroup{}).index(), 6u);
  EXPECT_EQ(NodeKind(NodeKind::Instance{}).index(), 7u);
  EXPECT_EQ(static_cast<int>(BlendMode::Luminosity), 15);
}

TEST(Node, MetadataHoldsJsonValuesAndSurvivesCopyOnWrite) {
  Node n = path_node(2);
  n.metadata["source"] = base::json::Value("osm");
  n.metadata["zoom"] = base::json::Value(12);
  NodeRef a(n);
  NodeRef b = a;
  // The node is shared with a at this point, so make_mut gives b its own copy and a keeps 12. The
  // untouched entry must come along with that copy.
  b.make_mut().metadata["zoom"] = base::json::Value(13);
  EXPECT_EQ(a->metadata.at("zoom"), base::json::Value(12));
  EXPECT_EQ(b->metadata.at("zoom"), base::json::Value(13));
  EXPECT_EQ(b->metadata.at("source").as_string(), "osm");
}

TEST(ImageSource, KeyOfEitherForm) {
  EXPECT_EQ(*ImageSource(ImageSource::Key{"a"}).image_key(), "a");
  // A reference without a key yields a null pointer, so callers have to test the result before
  // they dereference it.
  EXPECT_EQ(ImageSource(ImageSource::Reference{"file.png", std::nullopt}).image_key(), nullptr);
  EXPECT_EQ(*ImageSource(ImageSource::Reference{"file.png", "b"}).image_key(), "b");
}

TEST(NodeOutline, PathShapeAndImageOnly) {
  const Node path = path_node(2);
  const auto po = node_outline(path);
  ASSERT_TRUE(po);
  EXPECT_EQ(po->path, path.kind.get_if<NodeKind::Path>()->elements);
  EXPECT_EQ(po->fill_rule, FillRule::EvenOdd);

  Node shape;
  shape.kind = NodeKind::Shape{Shape::Line{{1, 2}, {3, 4}}, {}};
  const auto so = node_outline(shape);
  ASSERT_TRUE(so);
  EXPECT_EQ(so->path, shape_to_path(Shape::Line{{1, 2}, {3, 4}}));
  EXPECT_EQ(so->fill_rule, FillRule::NonZero);

  Node image;
  // The rectangle runs from (10, 20) back to (0, 5). The expected outline starts at that first
  // corner and keeps the reversed direction, so the corners must not be sorted on the way.
  image.kind = NodeKind::Image{ImageSource::Key{"k"}, geometry::Rect{10, 20, 0, 5}};  // as stored
  const auto io = node_outline(image);
  ASSERT_TRUE(io);
  geometry::Path want;
  want.move_to({10, 20});
  want.line_to({0, 20});
  want.line_to({0, 5});
  want.line_to({10, 5});
  want.close();
  EXPECT_EQ(io->path, want);

  // Containers, text and instances have no outline of their own, and the result is an empty
  // optional rather than an empty path.
  for (const NodeKind& k :
       {NodeKind(NodeKind::Group{}), NodeKind(NodeKind::Layer{}), NodeKind(NodeKind::Text{}),
        NodeKind(NodeKind::ClipGroup{}), NodeKind(NodeKind::Instance{})}) {
    Node n;
    n.kind = k;
    EXPECT_FALSE(node_outline(n).has_value()) << k.index();
  }
}

}  // namespace
}  // namespace document
