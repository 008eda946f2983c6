/*
 * Stores the values of a picking ray; only the direction is changed on its way in.
 */
#include "zekRay.h"

#include "zekInternal.h"

namespace zek {

Ray::Ray() : m_origin(0.0, 0.0, 0.0), m_direction(0.0, 0.0, -1.0), m_pointAndLineSize(1.0) {}

void Ray::setOrigin(const Vec3d& origin)
{
    m_origin = origin;
}

Vec3d Ray::origin() const
{
    return m_origin;
}

void Ray::setDirection(const Vec3d& direction)
{
    // The length of the argument is lost: (0, 0, -5) is stored as (0, 0, -1).
    m_direction = internal::fromQdl(internal::toQdl(direction).getNormalized());
}

Vec3d Ray::direction() const
{
    return m_direction;
}

double Ray::pointAndLineSizeInPixels() const
{
    return m_pointAndLineSize;
}

void Ray::setPointAndLineSizeInPixels(double size)
{
    m_pointAndLineSize = size;
}

} // namespace zek
