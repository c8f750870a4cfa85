// The nodes of the page document: layers, groups, clip groups, paths, shapes, text, images
// and symbol instances, with their masks, transforms and metadata. Nodes are shared through
// atomic reference counts and copied before they are changed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/json/value.h"
#include "document/paint.h"
#include "document/shape.h"
#include "geometry/affine.h"
#include "geometry/path.h"
#include "geometry/rect.h"

namespace document {

using geometry::Rect;

// A shared value that is copied before it is changed: many owners may hold the same T, and
// make_mut() gives one owner a private copy first when anyone else holds it too.
template <class T>
class Shared {
 public:
  Shared() : p_(std::make_shared<T>()) {}
  Shared(T value) : p_(std::make_shared<T>(std::move(value))) {}

  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_.get(); }
  const T& get() const { return *p_; }
  // A mutable reference to a value no one else holds.
  T& make_mut() {
    // A count of 1 cannot rise behind our back: only holders of this reference could copy it.
    if (p_.use_count() != 1) p_ = std::make_shared<T>(*p_);
    return *p_;
  }
  bool is_unique() const { return p_.use_count() == 1; }
  // Whether both hold the very same value.
  bool same_as(const Shared& o) const { return p_ == o.p_; }

 private:
  std::shared_ptr<T> p_;
};

using Metadata = std::map<std::string, base::json::Value, std::less<>>;

struct TextRun {
  std::string text;  // UTF-8
  double font_size = 12.0;
  // When present, the run's glyphs are filled with this alone instead of the node's styles.
  std::optional<Paint> fill;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct TextParagraph {
  std::vector<TextRun> runs;
  friend bool operator==(const TextParagraph&, const TextParagraph&) = default;
};

namespace text_frames {

struct Point {
  double x = 0.0, y = 0.0;
  friend bool operator==(const Point&, const Point&) = default;
};
struct Area {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  friend bool operator==(const Area&, const Area&) = default;
};
struct OnPath {
  geometry::Path path;
  friend bool operator==(const OnPath&, const OnPath&) = default;
};
// The second path-based frame: a value the text renderer reads, then the path.
struct PathArea {
  double value = 0.0;
  geometry::Path path;
  friend bool operator==(const PathArea&, const PathArea&) = default;
};

}  // namespace text_frames

struct TextFrame {
  using Point = text_frames::Point;
  using Area = text_frames::Area;
  using OnPath = text_frames::OnPath;
  using PathArea = text_frames::PathArea;

  std::variant<Point, Area, OnPath, PathArea> value;

  TextFrame() = default;
  template <class K>
    requires(!std::same_as<std::decay_t<K>, TextFrame>)
  TextFrame(K kind) : value(std::move(kind)) {}
  friend bool operator==(const TextFrame&, const TextFrame&) = default;
};

// Where an image node finds its pixels: a key of the document's images, or a reference the
// renderer does not read with an optional key.
namespace image_sources {

struct Key {
  std::string key;
  friend bool operator==(const Key&, const Key&) = default;
};
struct Reference {
  std::string reference;
  std::optional<std::string> key;
  friend bool operator==(const Reference&, const Reference&) = default;
};

}  // namespace image_sources

struct ImageSource {
  using Key = image_sources::Key;
  using Reference = image_sources::Reference;

  std::variant<Key, Reference> value;

  ImageSource() = default;
  template <class K>
    requires(!std::same_as<std::decay_t<K>, ImageSource>)
  ImageSource(K kind) : value(std::move(kind)) {}
  // The key of the document's images this source names, if any.
  const std::string* image_key() const;
  friend bool operator==(const ImageSource&, const ImageSource&) = default;
};

// The encoded bytes of one image file (any format the codecs recognise by content), shared.
struct ImageData {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::string label;  // not read by the renderer
};

struct Node;
using NodeRef = Shared<Node>;

enum class MaskKind : std::uint8_t { LuminanceOnWhite = 0, Luminance = 1 };

struct NodeMask {
  NodeRef source;
  bool inverted = false;
  MaskKind kind = MaskKind::LuminanceOnWhite;
};

inline constexpr Color kDefaultLayerColor{0.31f, 0.5f, 1.0f, 1.0f};

// What a node is, with its payload; the variant's index is the kind's number.
namespace node_kinds {

struct Layer {
  std::vector<NodeRef> children;
  Color color = kDefaultLayerColor;  // not used in drawing
  bool dimmed = false;
};
struct Group {
  std::vector<NodeRef> children;
  bool isolated = false;
  bool knockout = false;
};
struct Path {
  geometry::Path elements;
  std::vector<Style> styles;
  FillRule fill_rule = FillRule::NonZero;
};
struct Shape {
  ::document::Shape shape;
  std::vector<Style> styles;  // always filled with the non-zero rule
};
struct Text {
  std::vector<TextParagraph> paragraphs;
  std::vector<Style> styles;
  TextFrame frame;
};
struct Image {
  ImageSource source;
  Rect rect;  // the whole image is stretched onto it
};
struct ClipGroup {
  std::vector<NodeRef> children;
  NodeRef clip;  // a path, shape or image node
};
struct Instance {
  std::uint64_t symbol = 0;  // id of a Definition in the document's symbols
};

}  // namespace node_kinds

struct NodeKind {
  using Layer = node_kinds::Layer;
  using Group = node_kinds::Group;
  using Path = node_kinds::Path;
  using Shape = node_kinds::Shape;
  using Text = node_kinds::Text;
  using Image = node_kinds::Image;
  using ClipGroup = node_kinds::ClipGroup;
  using Instance = node_kinds::Instance;

  std::variant<Layer, Group, Path, Shape, Text, Image, ClipGroup, Instance> value;

  NodeKind() = default;
  template <class K>
    requires(!std::same_as<std::decay_t<K>, NodeKind>)
  NodeKind(K kind) : value(std::move(kind)) {}

  std::size_t index() const { return value.index(); }
  template <class K>
  const K* get_if() const {
    return std::get_if<K>(&value);
  }
  template <class K>
  K* get_if() {
    return std::get_if<K>(&value);
  }
  // The children list of a layer, group or clip group; nullptr for other kinds.
  std::vector<NodeRef>* children();
  const std::vector<NodeRef>* children() const;
};

struct Node {
  std::string name;
  NodeKind kind;
  std::optional<NodeMask> mask;
  std::uint64_t id = 0;  // unique within a document by convention only
  Affine transform;      // own coordinates into the parent's
  Metadata metadata;
  float opacity = 1.0f;
  bool visible = true;
  BlendMode blend_mode = BlendMode::Normal;
};

// A symbol or a pattern; a pattern's bounds are the tile cell that repeats.
struct Definition {
  std::string name;
  std::vector<NodeRef> children;
  std::uint64_t id = 0;
  Rect bounds;
};

}  // namespace document
