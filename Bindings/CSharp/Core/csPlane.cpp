/*
 * Exposes planes to C# as flat functions that measure distances, intersect rays, project points
 * and vectors, and build planes from points or a normal. Inputs that a body dereferences are
 * listed for cs::run, which guards them before the lambda runs; out-pointers are left off that
 * list and passed on as they are. A plane can be filled in place by the set functions or made new
 * by the create functions. Results come back as numbers, as flags widened to unsigned int, or as
 * objects the caller frees.
 */
#include "csPlane.h"

CS_VALUE_CLASS_EXPORTS(Plane, CS_FORM_DEFINE)

CS_EXPORT zek::Plane* CS_CORE(new_Plane__SWIG_2)(double A, double B, double C, double D)
{
    return cs::run({}, [&] { return new zek::Plane(A, B, C, D); });
}

CS_EXPORT double CS_CORE(Plane_distance)(const zek::Plane* self, const zek::Vec3d* point)
{
    return cs::run({cs::self(self), cs::cref(point)}, [&] { return self->distance(*point); });
}

CS_EXPORT double CS_CORE(Plane_distanceSquared)(const zek::Plane* self, const zek::Vec3d* point)
{
    return cs::run({cs::self(self), cs::cref(point)}, [&] { return self->distanceSquared(*point); });
}

CS_EXPORT void CS_CORE(Plane_set)(zek::Plane* self, double A, double B, double C, double D)
{
    cs::run({cs::self(self)}, [&] { self->set(A, B, C, D); });
}

CS_EXPORT unsigned int CS_CORE(Plane_setFromPointAndNormal)(zek::Plane* self, const zek::Vec3d* point,
                                                            const zek::Vec3d* normal)
{
    // Both inputs are dereferenced in the lambda, so both must be listed beside self. The flag
    // returned is the core's own answer.
    return cs::run({cs::self(self), cs::cref(point), cs::cref(normal)},
                   [&] { return self->setFromPointAndNormal(*point, *normal); });
}

CS_EXPORT unsigned int CS_CORE(Plane_setFromPoints)(zek::Plane* self, const zek::Vec3d* p1, const zek::Vec3d* p2,
                                                    const zek::Vec3d* p3)
{
    // The order of the points matters to the sign of the normal: swapping two of them reverses a
    // cross product of the edges.
    return cs::run({cs::self(self), cs::cref(p1), cs::cref(p2), cs::cref(p3)},
                   [&] { return self->setFromPoints(*p1, *p2, *p3); });
}

CS_EXPORT void CS_CORE(Plane_transform)(zek::Plane* self, const zek::Mat4d* matrix)
{
    // Changes the plane itself; copy it first if the untransformed one is still needed.
    cs::run({cs::self(self), cs::cref(matrix)}, [&] { self->transform(*matrix); });
}

CS_EXPORT unsigned int CS_CORE(Plane_rayIntersect__SWIG_0)(const zek::Plane* self, const zek::Ray* ray,
                                                           zek::Vec3d* point)
{
    // The type of the out-pointer alone picks the core overload: zek::Vec3d* asks for the crossing
    // point, double* for the distance.
    return cs::run({cs::self(self), cs::cref(ray)}, [&] { return self->rayIntersect(*ray, point); });
}

CS_EXPORT unsigned int CS_CORE(Plane_rayIntersect__SWIG_1)(const zek::Plane* self, const zek::Ray* ray,
                                                           double* distance)
{
    // For the plane 0, 0, 1, -5 (z = 5) and a ray from the origin along (0, 0, 1), the distance is
    // 5 and the other overload's point is (0, 0, 5).
    return cs::run({cs::self(self), cs::cref(ray)}, [&] { return self->rayIntersect(*ray, distance); });
}

CS_EXPORT unsigned int CS_CORE(Plane_projectVector)(const zek::Plane* self, const zek::Vec3d* vector,
                                                    zek::Vec3d* projected)
{
    // The result goes through projected and the return value is only the flag, unlike
    // Plane_projectPoint, which returns its vector.
    return cs::run({cs::self(self), cs::cref(vector)}, [&] { return self->projectVector(*vector, projected); });
}

CS_EXPORT zek::Vec3d* CS_CORE(Plane_projectPoint)(const zek::Plane* self, const zek::Vec3d* point)
{
    return cs::run({cs::self(self), cs::cref(point)}, [&] { return self->projectPoint(*point); });
}

CS_EXPORT zek::Plane* CS_CORE(Plane_createFromPointAndNormal)(const zek::Vec3d* point, const zek::Vec3d* normal)
{
    return cs::run({cs::cref(point), cs::cref(normal)},
                   [&] { return zek::Plane::createFromPointAndNormal(*point, *normal); });
}

CS_EXPORT zek::Plane* CS_CORE(Plane_createFromPoints)(const zek::Vec3d* p1, const zek::Vec3d* p2,
                                                      const zek::Vec3d* p3)
{
    // No flag comes back here as it does from Plane_setFromPoints, so a caller unsure of the
    // points can ask Plane_IsValid_get about the result.
    return cs::run({cs::cref(p1), cs::cref(p2), cs::cref(p3)},
                   [&] { return zek::Plane::createFromPoints(*p1, *p2, *p3); });
}

CS_EXPORT double CS_CORE(Plane_A_get)(const zek::Plane* self)
{
    return cs::run({cs::self(self)}, [&] { return self->A(); });
}

CS_EXPORT double CS_CORE(Plane_B_get)(const zek::Plane* self)
{
    return cs::run({cs::self(self)}, [&] { return self->B(); });
}

CS_EXPORT double CS_CORE(Plane_C_get)(const zek::Plane* self)
{
    return cs::run({cs::self(self)}, [&] { return self->C(); });
}

CS_EXPORT double CS_CORE(Plane_D_get)(const zek::Plane* self)
{
    // The sign is that of the equation: the plane z = 5 with normal (0, 0, 1) has D = -5, not 5.
    return cs::run({cs::self(self)}, [&] { return self->D(); });
}

CS_EXPORT unsigned int CS_CORE(Plane_IsValid_get)(const zek::Plane* self)
{
    return cs::run({cs::self(self)}, [&] { return self->isValid(); });
}

CS_EXPORT zek::Vec3d* CS_CORE(Plane_Normal_get)(const zek::Plane* self)
{
    // A new vector comes from each read, so a loop should read it once and keep it.
    return cs::run({cs::self(self)}, [&] { return self->normal(); });
}

CS_EXPORT zek::Vec3d* CS_CORE(Plane_PointInPlane_get)(const zek::Plane* self)
{
    return cs::run({cs::self(self)}, [&] { return self->pointInPlane(); });
}
