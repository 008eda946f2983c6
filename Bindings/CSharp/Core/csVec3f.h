#pragma once
// Exports of zek::Vec3f (csVectorForms.h).

#include "csVectorForms.h"

#include "zekVec3f.h"

CS_VEC3_EXPORTS(Vec3f, float, CS_FORM_DECLARE)
