/*
 * Offers plane geometry on four stored coefficients while leaving the arithmetic to the
 * framework's plane. Queries build a temporary framework plane from m_abcd and convert its answer.
 * Changes work on such a temporary too and then copy its coefficients back, where the operation
 * can fail only after it succeeded. No framework object is kept between calls.
 */
#include "zekPlane.h"

#include "zekInternal.h"
#include "zekMat4d.h"
#include "zekRay.h"

#include "qdlPlane.h"
#include "qdlRay.h"

namespace zek {

namespace {

// The reference to an array fixes its size at four at compile time, which a plain pointer would
// not.
qdl::Plane planeToQdl(const double (&abcd)[4])
{
    return qdl::Plane(abcd[0], abcd[1], abcd[2], abcd[3]);
}

void planeFromQdl(const qdl::Plane& plane, double (&abcd)[4])
{
    abcd[0] = plane.A();
    abcd[1] = plane.B();
    abcd[2] = plane.C();
    abcd[3] = plane.D();
}

// The crossing point of the ray, if any.
bool planeRayHit(const double (&abcd)[4], const Ray& ray, qdl::Vector3<double>* point)
{
    // Shared by both rayIntersect forms, which read the point only when the result is true.
    qdl::Ray qdlRay;
    qdlRay.setOrigin(internal::toQdl(ray.origin()));
    qdlRay.setDirection(internal::toQdl(ray.direction()));
    return qdlRay.planeIntersect(planeToQdl(abcd), point);
}

} // namespace

Plane::Plane() : m_abcd{0.0, 0.0, 0.0, 0.0} {}

// Stores the values as given, without the pass through the framework's plane that set makes.
Plane::Plane(double A, double B, double C, double D) : m_abcd{A, B, C, D} {}

bool Plane::isValid() const
{
    return planeToQdl(m_abcd).isValid();
}

void Plane::set(double A, double B, double C, double D)
{
    // What is kept are the coefficients the framework's plane gives back after its own set, not
    // the arguments directly.
    qdl::Plane plane;
    plane.set(A, B, C, D);
    planeFromQdl(plane, m_abcd);
}

bool Plane::setFromPointAndNormal(const Vec3d& point, const Vec3d& normal)
{
    // Starts from the present coefficients; a failure returns before the copy back and leaves the
    // plane as it was.
    qdl::Plane plane = planeToQdl(m_abcd);
    if (!plane.setFromPointAndNormal(internal::toQdl(point), internal::toQdl(normal))) return false;
    planeFromQdl(plane, m_abcd);
    return true;
}

bool Plane::setFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3)
{
    qdl::Plane plane = planeToQdl(m_abcd);
    if (!plane.setFromPoints(internal::toQdl(p1), internal::toQdl(p2), internal::toQdl(p3))) return false;
    planeFromQdl(plane, m_abcd);
    return true;
}

Plane Plane::createFromPointAndNormal(const Vec3d& point, const Vec3d& normal)
{
    Plane plane;
    // A failure is not passed on: the caller then gets the default plane with its four zeros.
    plane.setFromPointAndNormal(point, normal);
    return plane;
}

Plane Plane::createFromPoints(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3)
{
    Plane plane;
    // As above, points that define no plane for the framework yield four zeros.
    plane.setFromPoints(p1, p2, p3);
    return plane;
}

double Plane::distance(const Vec3d& point) const
{
    return planeToQdl(m_abcd).distance(internal::toQdl(point));
}

double Plane::distanceSquared(const Vec3d& point) const
{
    const double d = distance(point);
    // Squaring drops any sign: distances of 3 and -3 both give 9.
    return d * d;
}

Vec3d Plane::normal() const
{
    return internal::fromQdl(planeToQdl(m_abcd).normal());
}

Vec3d Plane::pointInPlane() const
{
    return internal::fromQdl(planeToQdl(m_abcd).pointInPlane());
}

void Plane::transform(const Mat4d& matrix)
{
    qdl::Plane plane = planeToQdl(m_abcd);
    plane.transform(internal::toQdl(matrix));
    planeFromQdl(plane, m_abcd);
}

bool Plane::rayIntersect(const Ray& ray, Vec3d* point) const
{
    // A null target returns false even where the ray crosses the plane; on a miss the target keeps
    // its old value.
    if (!point) return false;
    qdl::Vector3<double> hit;
    if (!planeRayHit(m_abcd, ray, &hit)) return false;
    *point = internal::fromQdl(hit);
    return true;
}

bool Plane::rayIntersect(const Ray& ray, double* distance) const
{
    if (!distance) return false;
    // The distance is the length from the ray's origin to the hit, not a multiple of the direction
    // vector: origin (0, 0, 5) and hit (0, 0, 2) give 3.
    qdl::Vector3<double> hit;
    if (!planeRayHit(m_abcd, ray, &hit)) return false;
    *distance = (hit - internal::toQdl(ray.origin())).length();
    return true;
}

bool Plane::projectVector(const Vec3d& vector, Vec3d* projected) const
{
    if (!projected) return false;
    // A local receives the result, so a failed projection leaves the caller's vector alone.
    qdl::Vector3<double> out;
    if (!planeToQdl(m_abcd).projectVector(internal::toQdl(vector), &out)) return false;
    *projected = internal::fromQdl(out);
    return true;
}

Vec3d Plane::projectPoint(const Vec3d& point) const
{
    return internal::fromQdl(planeToQdl(m_abcd).projectPoint(internal::toQdl(point)));
}

} // namespace zek
