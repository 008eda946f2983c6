#pragma once
// Exports of zek::Plane (A x + B y + C z + D = 0), a plain value: new_ objects and
// Plane_create* results are new planes freed with delete_Plane; vector results are new
// zek::Vec3d objects freed with delete_Vec3d. The out-pointers of Plane_rayIntersect and
// Plane_projectVector reach the core unchecked; it returns 0 and writes nothing for null.

#include "csCore.h"

#include "zekMat4d.h"
#include "zekPlane.h"
#include "zekRay.h"

CS_VALUE_CLASS_EXPORTS(Plane, CS_FORM_DECLARE)
CS_EXPORT zek::Plane* CS_CORE(new_Plane__SWIG_2)(double A, double B, double C, double D);
CS_EXPORT double CS_CORE(Plane_distance)(const zek::Plane* self, const zek::Vec3d* point);
CS_EXPORT double CS_CORE(Plane_distanceSquared)(const zek::Plane* self, const zek::Vec3d* point);
CS_EXPORT void CS_CORE(Plane_set)(zek::Plane* self, double A, double B, double C, double D);
CS_EXPORT unsigned int CS_CORE(Plane_setFromPointAndNormal)(zek::Plane* self, const zek::Vec3d* point,
                                                            const zek::Vec3d* normal);
CS_EXPORT unsigned int CS_CORE(Plane_setFromPoints)(zek::Plane* self, const zek::Vec3d* p1, const zek::Vec3d* p2,
                                                    const zek::Vec3d* p3);
CS_EXPORT void CS_CORE(Plane_transform)(zek::Plane* self, const zek::Mat4d* matrix);
CS_EXPORT unsigned int CS_CORE(Plane_rayIntersect__SWIG_0)(const zek::Plane* self, const zek::Ray* ray,
                                                           zek::Vec3d* point);
// The distance from the ray's origin to the crossing.
CS_EXPORT unsigned int CS_CORE(Plane_rayIntersect__SWIG_1)(const zek::Plane* self, const zek::Ray* ray,
                                                           double* distance);
CS_EXPORT unsigned int CS_CORE(Plane_projectVector)(const zek::Plane* self, const zek::Vec3d* vector,
                                                    zek::Vec3d* projected);
CS_EXPORT zek::Vec3d* CS_CORE(Plane_projectPoint)(const zek::Plane* self, const zek::Vec3d* point);
CS_EXPORT zek::Plane* CS_CORE(Plane_createFromPointAndNormal)(const zek::Vec3d* point, const zek::Vec3d* normal);
CS_EXPORT zek::Plane* CS_CORE(Plane_createFromPoints)(const zek::Vec3d* p1, const zek::Vec3d* p2,
                                                      const zek::Vec3d* p3);
CS_EXPORT double CS_CORE(Plane_A_get)(const zek::Plane* self);
CS_EXPORT double CS_CORE(Plane_B_get)(const zek::Plane* self);
CS_EXPORT double CS_CORE(Plane_C_get)(const zek::Plane* self);
CS_EXPORT double CS_CORE(Plane_D_get)(const zek::Plane* self);
CS_EXPORT unsigned int CS_CORE(Plane_IsValid_get)(const zek::Plane* self);
CS_EXPORT zek::Vec3d* CS_CORE(Plane_Normal_get)(const zek::Plane* self);
CS_EXPORT zek::Vec3d* CS_CORE(Plane_PointInPlane_get)(const zek::Plane* self);
