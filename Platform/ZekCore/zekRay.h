#pragma once
// Picking ray: an origin, a unit direction and the size in pixels within which points
// and lines count as hit.

#include "zekVec3d.h"

namespace zek {

class Ray {
public:
    // Origin (0, 0, 0), direction (0, 0, -1), point and line size 1 pixel.
    Ray();
    Ray(const Ray& other) = default;
    Ray& operator=(const Ray& other) = default;

    void setOrigin(const Vec3d& origin);
    Vec3d origin() const;
    // Stored at unit length; a zero vector stays zero (and the ray then hits nothing).
    void setDirection(const Vec3d& direction);
    Vec3d direction() const;
    double pointAndLineSizeInPixels() const;
    void setPointAndLineSizeInPixels(double size);

private:
    Vec3d m_origin;
    Vec3d m_direction;
    double m_pointAndLineSize;
};

} // namespace zek
