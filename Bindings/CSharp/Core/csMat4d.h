#pragma once
// Exports of zek::Mat4d, a plain value: new_ objects and the factories' results are new
// matrices freed with delete_Mat4d. The container binding's transformation exports take
// and return these objects.

#include "csCore.h"

#include "zekMat4d.h"
#include "zekVec3d.h"

CS_VALUE_CLASS_EXPORTS(Mat4d, CS_FORM_DECLARE)
// Row by row: m00 m01 m02 m03, m10 ... m33.
CS_EXPORT zek::Mat4d* CS_CORE(new_Mat4d__SWIG_2)(double m00, double m01, double m02, double m03, double m10,
                                                double m11, double m12, double m13, double m20, double m21,
                                                double m22, double m23, double m30, double m31, double m32,
                                                double m33);
CS_EXPORT void CS_CORE(Mat4d_setIdentity)(zek::Mat4d* self);
CS_EXPORT void CS_CORE(Mat4d_setZero)(zek::Mat4d* self);
CS_EXPORT unsigned int CS_CORE(Mat4d_invert)(zek::Mat4d* self);
// Any row and column goes to the core, which reports one outside 0..3 and gives 0.
CS_EXPORT double CS_CORE(Mat4d_rowCol)(const zek::Mat4d* self, int row, int col);
CS_EXPORT void CS_CORE(Mat4d_setRowCol)(zek::Mat4d* self, int row, int col, double value);
CS_EXPORT zek::Mat4d* CS_CORE(Mat4d_fromTranslation)(const zek::Vec3d* translation);
CS_EXPORT zek::Mat4d* CS_CORE(Mat4d_fromScaling)(const zek::Vec3d* factors);
// The angle in radians.
CS_EXPORT zek::Mat4d* CS_CORE(Mat4d_fromRotation)(const zek::Vec3d* axis, double angle);
// The matrix becomes itself (left) times the other (right), computed apart, so a matrix
// times itself is its square. A null other matrix changes nothing.
CS_EXPORT void CS_CORE(Mat4d_multiply)(zek::Mat4d* self, const zek::Mat4d* other);
CS_EXPORT unsigned int CS_CORE(Mat4d_IsIdentity_get)(const zek::Mat4d* self);
CS_EXPORT unsigned int CS_CORE(Mat4d_IsZero_get)(const zek::Mat4d* self);
