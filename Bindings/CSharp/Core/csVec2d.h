#pragma once
// Exports of zek::Vec2d (csVectorForms.h).

#include "csVectorForms.h"

#include "zekVec2d.h"

CS_VEC2_EXPORTS(Vec2d, double, CS_FORM_DECLARE)
