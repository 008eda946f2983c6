/*
 * Defines the double-precision three-component vector exports, adding lengthSquared by hand.
 */
#include "csVec3d.h"

CS_VEC3_EXPORTS(Vec3d, double, CS_FORM_DEFINE)

CS_EXPORT double CS_CORE(Vec3d_lengthSquared)(const zek::Vec3d* self)
{
    return cs::run({cs::self(self)}, [&] { return self->lengthSquared(); });
}
