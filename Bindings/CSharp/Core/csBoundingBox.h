#pragma once
// Exports of zek::BoundingBox, a plain value (new_ objects freed with delete_BoundingBox).
// The vector properties return a new zek::Vec3d each call, freed with delete_Vec3d.

#include "csCore.h"

#include "zekBoundingBox.h"
#include "zekMat4d.h"

CS_EXPORT zek::BoundingBox* CS_CORE(new_BoundingBox__SWIG_0)();
// The minimum and the maximum corner, checked in that order.
CS_EXPORT zek::BoundingBox* CS_CORE(new_BoundingBox__SWIG_1)(const zek::Vec3d* minimum, const zek::Vec3d* maximum);
CS_EXPORT zek::BoundingBox* CS_CORE(new_BoundingBox__SWIG_2)(const zek::BoundingBox* other);
CS_EXPORT void CS_CORE(delete_BoundingBox)(zek::BoundingBox* self);
CS_EXPORT void CS_CORE(BoundingBox_reset)(zek::BoundingBox* self);
CS_EXPORT void CS_CORE(BoundingBox_add__SWIG_0)(zek::BoundingBox* self, const zek::Vec3d* point);
CS_EXPORT void CS_CORE(BoundingBox_add__SWIG_1)(zek::BoundingBox* self, const zek::BoundingBox* box);
CS_EXPORT void CS_CORE(BoundingBox_transform)(zek::BoundingBox* self, const zek::Mat4d* matrix);
CS_EXPORT unsigned int CS_CORE(BoundingBox_IsValid_get)(const zek::BoundingBox* self);
CS_EXPORT zek::Vec3d* CS_CORE(BoundingBox_Minimum_get)(const zek::BoundingBox* self);
CS_EXPORT zek::Vec3d* CS_CORE(BoundingBox_Maximum_get)(const zek::BoundingBox* self);
CS_EXPORT zek::Vec3d* CS_CORE(BoundingBox_Center_get)(const zek::BoundingBox* self);
CS_EXPORT zek::Vec3d* CS_CORE(BoundingBox_Extent_get)(const zek::BoundingBox* self);
CS_EXPORT double CS_CORE(BoundingBox_Radius_get)(const zek::BoundingBox* self);
