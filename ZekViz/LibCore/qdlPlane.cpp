/*
 * Keeps a plane as four raw coefficients and answers distance, side, projection and intersection
 * queries from them. Points, normals and matrices all reach the coefficients through
 * setFromPointAndNormal, which refuses a zero normal. Tests that need just a sign use the
 * unnormalised expression, while real distances divide by the length of the normal. Queries built
 * on normal() or on that length expect a valid plane, so check isValid() first when the source may
 * be degenerate.
 */
#include "qdlPlane.h"

namespace qdl {

Plane::Plane() : m_A(0.0), m_B(0.0), m_C(0.0), m_D(0.0) {}

Plane::Plane(double A, double B, double C, double D) : m_A(A), m_B(B), m_C(C), m_D(D) {}

Plane::Plane(const Plane& other) : Object(), m_A(other.m_A), m_B(other.m_B), m_C(other.m_C), m_D(other.m_D) {}

Plane& Plane::operator=(const Plane& other)
{
    m_A = other.m_A;
    m_B = other.m_B;
    m_C = other.m_C;
    m_D = other.m_D;
    return *this;
}

bool Plane::operator==(const Plane& other) const
{
    return m_A == other.m_A && m_B == other.m_B && m_C == other.m_C && m_D == other.m_D;
}

bool Plane::isValid() const
{
    return m_A != 0.0 || m_B != 0.0 || m_C != 0.0;
}

void Plane::set(double A, double B, double C, double D)
{
    QDL_ASSERT(!(A == 0.0 && B == 0.0 && C == 0.0));
    m_A = A;
    m_B = B;
    m_C = C;
    m_D = D;
}

bool Plane::setFromPointAndNormal(const Vector3<double>& point, const Vector3<double>& normal)
{
    if (normal.isZero()) return false;
    m_A = normal.x();
    m_B = normal.y();
    m_C = normal.z();
    // Substituting the point into the equation must give 0. Normal (0, 0, 2) and point (1, 1, 3)
    // give D = -6, and 2 * 3 - 6 = 0.
    m_D = -normal.dot(point);
    return true;
}

bool Plane::setFromPoints(const Vector3<double>& p1, const Vector3<double>& p2, const Vector3<double>& p3)
{
    // The winding decides the front side: (0,0,0), (1,0,0), (0,1,0) give the normal (0, 0, 1), and
    // swapping two of the points reverses it.
    const Vector3<double> normal = (p2 - p1).cross(p3 - p1);
    if (normal.isZero()) return false;
    return setFromPointAndNormal(p1, normal);
}

Plane Plane::fromPointAndNormal(const Vector3<double>& point, const Vector3<double>& normal)
{
    Plane plane;
    // The result can be ignored because a refused normal leaves the zeros of the default
    // constructor in place.
    plane.setFromPointAndNormal(point, normal);
    return plane;
}

Plane Plane::fromPoints(const Vector3<double>& p1, const Vector3<double>& p2, const Vector3<double>& p3)
{
    Plane plane;
    plane.setFromPoints(p1, p2, p3);
    return plane;
}

void Plane::flip()
{
    m_A = -m_A;
    m_B = -m_B;
    m_C = -m_C;
    // D changes sign with the normal; otherwise the plane would move to the opposite side of the
    // origin.
    m_D = -m_D;
}

Vector3<double> Plane::normal() const
{
    const Vector3<double> normal(m_A, m_B, m_C);
    QDL_ASSERT(!normal.isZero());
    return normal;
}

double Plane::distanceUnnormalized(const Vector3<double>& point) const
{
    return m_A * point.x() + m_B * point.y() + m_C * point.z() + m_D;
}

double Plane::distance(const Vector3<double>& point) const
{
    const double factor = Vector3<double>(m_A, m_B, m_C).length();
    QDL_ASSERT(factor > 0.0);
    // For 2z - 6 = 0 and a point at z = 5 the raw value is 4, and dividing by the normal length 2
    // gives the distance 2.
    return distanceUnnormalized(point) / factor;
}

double Plane::distanceToOrigin() const
{
    const double factor = Vector3<double>(m_A, m_B, m_C).length();
    QDL_ASSERT(factor > 0.0);
    return -m_D / factor;
}

Vector3<double> Plane::pointInPlane() const
{
    return normal().getNormalized() * distanceToOrigin();
}

Plane::Side Plane::side(const Vector3<double>& point) const
{
    const double d = distanceUnnormalized(point);
    // Dividing by the positive normal length could not change the sign, so the raw value is
    // enough.
    if (d > 0.0) return FRONT;
    if (d < 0.0) return BACK;
    return ON;
}

Plane::Side Plane::side(const Array<Vector3<double> >& points) const
{
    size_t front = 0;
    size_t back = 0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Side s = side(points.get(i));
        if (s == FRONT) ++front;
        else if (s == BACK) ++back;
    }
    // Points exactly on the plane raise neither counter, so a set that touches the plane and
    // otherwise lies in front is FRONT, not BOTH.
    if (front > 0 && back > 0) return BOTH;
    if (front > 0) return FRONT;
    if (back > 0) return BACK;
    return ON;
}

bool Plane::projectVector(const Vector3<double>& vector, Vector3<double>* projectedVector) const
{
    QDL_ASSERT(projectedVector);
    if (!projectedVector) return false;
    const Vector3<double> n = normal();
    // The double cross product equals the in-plane part of vector times the squared length of n.
    // For n = (0, 0, 2) and vector (3, 4, 5) it is (12, 16, 0); normalising gives (0.6, 0.8, 0),
    // and the dot product 5 restores the true size, (3, 4, 0).
    Vector3<double> t = n.cross(vector).cross(n);
    const double length = t.length();
    // Written as a negated comparison so that a NaN length is refused as well as zero.
    if (!(length > 0.0)) return false;
    t = t / length;
    *projectedVector = t * vector.dot(t);
    return true;
}

Vector3<double> Plane::projectPoint(const Vector3<double>& point) const
{
    const Vector3<double> o = pointInPlane();
    Vector3<double> p;
    // projectVector works on directions, so the point is first taken relative to a point of the
    // plane. It fails when that offset is zero or runs along the normal, and then o itself is the
    // projection.
    if (projectVector(point - o, &p)) return o + p;
    return o;
}

bool Plane::intersect(const Plane& other, Vector3<double>* point, Vector3<double>* direction) const
{
    QDL_ASSERT(point);
    if (!point) return false;
    const Vector3<double> dir = normal().cross(other.normal());
    const double sx = dir.x() * dir.x();
    const double sy = dir.y() * dir.y();
    const double sz = dir.z() * dir.z();
    const double A1 = m_A, B1 = m_B, C1 = m_C, D1 = m_D;
    const double A2 = other.m_A, B2 = other.m_B, C2 = other.m_C, D2 = other.m_D;

    // The point is taken where the line crosses a coordinate plane, choosing the axis with the
    // largest direction component so that the divisor is as far from 0 as possible. Planes x = 1
    // and y = 2 have direction (0, 0, 1) and give (1, 2, 0). Ties fall through to a later branch,
    // whose divisor is just as large.
    if (sz > sy && sz > sx && sz != 0.0) {
        point->set((B1 * D2 - B2 * D1) / dir.z(), (A2 * D1 - A1 * D2) / dir.z(), 0.0);
    } else if (sy > sx && sy != 0.0) {
        point->set((C2 * D1 - C1 * D2) / dir.y(), 0.0, (A1 * D2 - A2 * D1) / dir.y());
    } else if (sx == 0.0) {
        return false;
    } else {
        point->set(0.0, (C1 * D2 - C2 * D1) / dir.x(), (B2 * D1 - B1 * D2) / dir.x());
    }
    if (direction) *direction = dir.getNormalized();
    return true;
}

bool Plane::intersect(const Vector3<double>& a, const Vector3<double>& b, Vector3<double>* intersection) const
{
    const Vector3<double> n = normal();
    const Vector3<double> v = b - a;
    // Solves normal . (a + v * t) + D = 0. For 2z - 6 = 0 and a segment from z = 1 to z = 5, t =
    // (6 - 2) / 8 = 0.5.
    const double t = (-m_D - n.dot(a)) / n.dot(v);
    // A segment parallel to the plane divides by 0 and yields an infinity or NaN; the negated
    // range test refuses both, so a segment lying in the plane reports no crossing.
    if (!(t >= 0.0 && t <= 1.0)) return false;
    if (intersection) *intersection = a + v * t;
    return true;
}

void Plane::transform(const Matrix4<double>& matrix)
{
    Vector3<double> n = normal();
    // Both values are read from the old coefficients before setFromPointAndNormal overwrites them.
    // If the matrix reduces the normal to zero, the plane stays as it was.
    Vector3<double> p = pointInPlane();
    n.transformVector(matrix);
    p.transformPoint(matrix);
    setFromPointAndNormal(p, n);
}

} // namespace qdl
