#pragma once
// Exports of zek::Vec2f (csVectorForms.h).

#include "csVectorForms.h"

#include "zekVec2f.h"

CS_VEC2_EXPORTS(Vec2f, float, CS_FORM_DECLARE)
