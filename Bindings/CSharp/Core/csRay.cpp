/*
 * Exposes a ray to C#: its origin, its direction and a pixel size for points and lines. Setters
 * copy from the caller's vectors, so these may be freed at once, and getters give back separate
 * vectors whose later changes do not reach the ray.
 */
#include "csRay.h"

CS_VALUE_CLASS_EXPORTS(Ray, CS_FORM_DEFINE)

CS_EXPORT double CS_CORE(Ray_pointAndLineSizeInPixels)(const zek::Ray* self)
{
    return cs::run({cs::self(self)}, [&] { return self->pointAndLineSizeInPixels(); });
}

CS_EXPORT void CS_CORE(Ray_setPointAndLineSizeInPixels)(zek::Ray* self, double size)
{
    cs::run({cs::self(self)}, [&] { self->setPointAndLineSizeInPixels(size); });
}

CS_EXPORT void CS_CORE(Ray_Origin_set)(zek::Ray* self, const zek::Vec3d* origin)
{
    cs::run({cs::self(self), cs::cref(origin)}, [&] { self->setOrigin(*origin); });
}

CS_EXPORT zek::Vec3d* CS_CORE(Ray_Origin_get)(const zek::Ray* self)
{
    return cs::run({cs::self(self)}, [&] { return self->origin(); });
}

CS_EXPORT void CS_CORE(Ray_Direction_set)(zek::Ray* self, const zek::Vec3d* direction)
{
    // What is read back can differ from what was set: (0, 3, 4) returns as (0, 0.6, 0.8).
    cs::run({cs::self(self), cs::cref(direction)}, [&] { self->setDirection(*direction); });
}

CS_EXPORT zek::Vec3d* CS_CORE(Ray_Direction_get)(const zek::Ray* self)
{
    return cs::run({cs::self(self)}, [&] { return self->direction(); });
}
