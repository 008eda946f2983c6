#pragma once
// Exports of zek::Ray, a plain value (new_ objects freed with delete_Ray). Origin and
// direction are copied in and returned as new zek::Vec3d objects (delete_Vec3d).

#include "csCore.h"

#include "zekRay.h"

CS_VALUE_CLASS_EXPORTS(Ray, CS_FORM_DECLARE)
CS_EXPORT double CS_CORE(Ray_pointAndLineSizeInPixels)(const zek::Ray* self);
CS_EXPORT void CS_CORE(Ray_setPointAndLineSizeInPixels)(zek::Ray* self, double size);
CS_EXPORT void CS_CORE(Ray_Origin_set)(zek::Ray* self, const zek::Vec3d* origin);
CS_EXPORT zek::Vec3d* CS_CORE(Ray_Origin_get)(const zek::Ray* self);
// Stored at unit length.
CS_EXPORT void CS_CORE(Ray_Direction_set)(zek::Ray* self, const zek::Vec3d* direction);
CS_EXPORT zek::Vec3d* CS_CORE(Ray_Direction_get)(const zek::Ray* self);
