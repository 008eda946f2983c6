#pragma once
// Axis-aligned box of doubles. A new or reset box is invalid (empty) and becomes valid
// with its first point; it is valid while its maximum is at least its minimum on x, y
// and z.

#include "zekVec3d.h"

namespace zek {

class Mat4d;

class BoundingBox {
public:
    // An invalid box.
    BoundingBox();
    // The corners stored as given: a minimum above the maximum on an axis is invalid.
    BoundingBox(const Vec3d& minimum, const Vec3d& maximum);
    BoundingBox(const BoundingBox& other) = default;
    BoundingBox& operator=(const BoundingBox& other) = default;

    void reset();
    // Widens the box to the point.
    void add(const Vec3d& point);
    // Widens the box to the other; an invalid other adds nothing.
    void add(const BoundingBox& box);
    // The box of the eight transformed corners; an invalid box stays as it is.
    void transform(const Mat4d& matrix);

    bool isValid() const;
    // These report an invalid box and then give what it holds.
    Vec3d minimum() const;
    Vec3d maximum() const;
    Vec3d center() const;
    Vec3d extent() const;
    // Half the diagonal.
    double radius() const;

private:
    Vec3d m_min;
    Vec3d m_max;
};

} // namespace zek
