#pragma once
// Axis-aligned box in double precision. A box starts invalid (empty) and
// becomes valid with its first point; it is valid while max >= min on x, y and z.

#include "qdlArray.h"
#include "qdlMatrix4.h"
#include "qdlString.h"
#include "qdlVector3.h"

namespace qdl {

class BoundingBox {
public:
    // An invalid box (reset()).
    BoundingBox();
    // Stores the corners unchecked (min > max on an axis gives an invalid box).
    BoundingBox(const Vector3<float>& min, const Vector3<float>& max);
    BoundingBox(const Vector3<double>& min, const Vector3<double>& max);
    BoundingBox(const BoundingBox& other) = default;
    BoundingBox& operator=(const BoundingBox& other) = default;

    // min = +largest double, max = -largest double on every axis.
    void reset();
    bool isValid() const;

    // Widens the box to the point (strict comparisons, each axis on its own).
    void add(const Vector3<float>& point);
    void add(const Vector3<double>& point);
    void add(const Array<Vector3<float> >& points);
    void add(const Array<Vector3<double> >& points);
    // An invalid box is ignored.
    void add(const BoundingBox& box);

    // These assert "isValid()" and then compute with the stored values.
    const Vector3<double>& min() const;
    const Vector3<double>& max() const;
    Vector3<double> center() const;
    Vector3<double> extent() const;
    double radius() const;
    // Faces included.
    bool contains(const Vector3<double>& point) const;
    // Also asserts "box.isValid()"; touching boxes intersect.
    bool intersects(const BoundingBox& box) const;

    // 0..3 counter-clockwise (seen from +z) on z = min.z starting at min, 4..7 the same on z = max.z.
    void cornerVertices(Vector3<double> corners[8]) const;
    // Moves every face out by amount / 2 (in for a negative amount); no validity check.
    void expand(double amount);
    // The box of the eight transformed corners; an invalid box stays unchanged.
    void transform(const Matrix4<double>& matrix);
    BoundingBox getTransformed(const Matrix4<double>& matrix) const;

    // "BoundingBox: min: x=.. y=.. z=.. max: x=.. y=.. z=.."
    String debugString() const;

private:
    Vector3<double> m_min;
    Vector3<double> m_max;
};

} // namespace qdl
