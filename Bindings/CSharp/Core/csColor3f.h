#pragma once
// Exports of zek::Color3f, a plain value (new_ objects freed with delete_Color3f).

#include "csCore.h"

#include "zekColor3f.h"

CS_VALUE_CLASS_EXPORTS(Color3f, CS_FORM_DECLARE)
CS_EXPORT zek::Color3f* CS_CORE(new_Color3f__SWIG_2)(float r, float g, float b);
CS_COMPONENT_EXPORTS(Color3f, R, float, r, CS_FORM_DECLARE)
CS_COMPONENT_EXPORTS(Color3f, G, float, g, CS_FORM_DECLARE)
CS_COMPONENT_EXPORTS(Color3f, B, float, b, CS_FORM_DECLARE)
CS_EXPORT unsigned int CS_CORE(Color3f_IsValid_get)(const zek::Color3f* self);
