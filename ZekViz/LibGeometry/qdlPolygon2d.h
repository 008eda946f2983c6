#pragma once
// A simple polygon in the plane, read corner by corner, so a caller's own container of window
// points can be triangulated without a copy. The last corner connects back to the first; either
// orientation.

#include "qdlVector2.h"

#include <cstddef>

namespace qdl {

class Polygon2d {
public:
    virtual ~Polygon2d() {}
    virtual Vector2<double> vertex(size_t index) const = 0;
    virtual size_t vertexCount() const = 0;
};

} // namespace qdl
