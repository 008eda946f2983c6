#pragma once
// Exports of zek::Vec3d (csVectorForms.h), with lengthSquared of its own.

#include "csVectorForms.h"

#include "zekVec3d.h"

CS_VEC3_EXPORTS(Vec3d, double, CS_FORM_DECLARE)
CS_EXPORT double CS_CORE(Vec3d_lengthSquared)(const zek::Vec3d* self);
