/*
 * Lets the managed side build, grow, transform and query a zek::BoundingBox through a bare
 * pointer. Members first have the object checked, then any reference arguments, and only then
 * touch the box. The geometry itself is left to the core; these functions only convert arguments
 * and results.
 */
#include "csBoundingBox.h"

CS_EXPORT zek::BoundingBox* CS_CORE(new_BoundingBox__SWIG_0)()
{
    return cs::run({}, [] { return new zek::BoundingBox(); });
}

CS_EXPORT zek::BoundingBox* CS_CORE(new_BoundingBox__SWIG_1)(const zek::Vec3d* minimum, const zek::Vec3d* maximum)
{
    // The list order decides which argument is refused when both are null: the minimum comes
    // first.
    return cs::run({cs::cref(minimum), cs::cref(maximum)}, [&] { return new zek::BoundingBox(*minimum, *maximum); });
}

CS_EXPORT zek::BoundingBox* CS_CORE(new_BoundingBox__SWIG_2)(const zek::BoundingBox* other)
{
    return cs::run({cs::cref(other)}, [&] { return new zek::BoundingBox(*other); });
}

CS_EXPORT void CS_CORE(delete_BoundingBox)(zek::BoundingBox* self)
{
    cs::destroy(self);
}

CS_EXPORT void CS_CORE(BoundingBox_reset)(zek::BoundingBox* self)
{
    cs::run({cs::self(self)}, [&] { self->reset(); });
}

CS_EXPORT void CS_CORE(BoundingBox_add__SWIG_0)(zek::BoundingBox* self, const zek::Vec3d* point)
{
    cs::run({cs::self(self), cs::cref(point)}, [&] { self->add(*point); });
}

CS_EXPORT void CS_CORE(BoundingBox_add__SWIG_1)(zek::BoundingBox* self, const zek::BoundingBox* box)
{
    // Flat exports cannot be overloaded, so the numeric suffix selects the core overload: 0 adds a
    // point, 1 adds another box.
    cs::run({cs::self(self), cs::cref(box)}, [&] { self->add(*box); });
}

CS_EXPORT void CS_CORE(BoundingBox_transform)(zek::BoundingBox* self, const zek::Mat4d* matrix)
{
    cs::run({cs::self(self), cs::cref(matrix)}, [&] { self->transform(*matrix); });
}

CS_EXPORT unsigned int CS_CORE(BoundingBox_IsValid_get)(const zek::BoundingBox* self)
{
    return cs::run({cs::self(self)}, [&] { return self->isValid(); });
}

CS_EXPORT zek::Vec3d* CS_CORE(BoundingBox_Minimum_get)(const zek::BoundingBox* self)
{
    // The export returns a pointer to a separate vector, not into the box, so writing to it leaves
    // the box's corner unchanged.
    return cs::run({cs::self(self)}, [&] { return self->minimum(); });
}

CS_EXPORT zek::Vec3d* CS_CORE(BoundingBox_Maximum_get)(const zek::BoundingBox* self)
{
    return cs::run({cs::self(self)}, [&] { return self->maximum(); });
}

CS_EXPORT zek::Vec3d* CS_CORE(BoundingBox_Center_get)(const zek::BoundingBox* self)
{
    return cs::run({cs::self(self)}, [&] { return self->center(); });
}

CS_EXPORT zek::Vec3d* CS_CORE(BoundingBox_Extent_get)(const zek::BoundingBox* self)
{
    return cs::run({cs::self(self)}, [&] { return self->extent(); });
}

CS_EXPORT double CS_CORE(BoundingBox_Radius_get)(const zek::BoundingBox* self)
{
    return cs::run({cs::self(self)}, [&] { return self->radius(); });
}
