#include "render/polylines.h"

namespace render {

void append_path_element(Polylines& polylines, const geometry::PathElement& element) {
  using Kind = geometry::PathElement::Kind;
  switch (element.kind) {
    case Kind::MoveTo:
      polylines.push_back(Polyline{element.p[0]});
      return;
    case Kind::LineTo:
      if (polylines.empty()) {
        polylines.push_back(Polyline{element.p[0]});
      } else {
        polylines.back().push_back(element.p[0]);
      }
      return;
    case Kind::QuadTo:
    case Kind::CubicTo:
    case Kind::Close:
      // The fill closes every polyline itself; a curve never arrives from the flattening.
      return;
  }
}

}  // namespace render
