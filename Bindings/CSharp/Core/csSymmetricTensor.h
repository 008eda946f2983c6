#pragma once
// Exports of zek::SymmetricTensor, a plain value with the components xx, yy, zz, xy, yz,
// zx in that order. new_ objects and tensor results are new tensors freed with
// delete_SymmetricTensor; principal vectors are new zek::Vec3d objects (delete_Vec3d).
// Principal values run from the largest to the smallest. A SharedMemorySymmetricTensor
// reaches these exports through SharedMemorySymmetricTensor_SWIGUpcast.

#include "csCore.h"

#include "zekSymmetricTensor.h"

CS_VALUE_CLASS_EXPORTS(SymmetricTensor, CS_FORM_DECLARE)
CS_EXPORT zek::SymmetricTensor* CS_CORE(new_SymmetricTensor__SWIG_2)(double xx, double yy, double zz, double xy,
                                                                    double yz, double zx);
CS_EXPORT void CS_CORE(SymmetricTensor_set)(zek::SymmetricTensor* self, double xx, double yy, double zz, double xy,
                                            double yz, double zx);
CS_EXPORT double CS_CORE(SymmetricTensor_trace)(const zek::SymmetricTensor* self);
CS_EXPORT zek::SymmetricTensor* CS_CORE(SymmetricTensor_deviator)(const zek::SymmetricTensor* self);
CS_EXPORT zek::SymmetricTensor* CS_CORE(SymmetricTensor_identity)();
CS_EXPORT double CS_CORE(SymmetricTensor_vonMises)(const zek::SymmetricTensor* self);
CS_EXPORT double CS_CORE(SymmetricTensor_firstPrincipalValue)(const zek::SymmetricTensor* self);
CS_EXPORT double CS_CORE(SymmetricTensor_secondPrincipalValue)(const zek::SymmetricTensor* self);
CS_EXPORT double CS_CORE(SymmetricTensor_thirdPrincipalValue)(const zek::SymmetricTensor* self);
CS_EXPORT zek::Vec3d* CS_CORE(SymmetricTensor_firstPrincipalVector)(const zek::SymmetricTensor* self);
CS_EXPORT zek::Vec3d* CS_CORE(SymmetricTensor_secondPrincipalVector)(const zek::SymmetricTensor* self);
CS_EXPORT zek::Vec3d* CS_CORE(SymmetricTensor_thirdPrincipalVector)(const zek::SymmetricTensor* self);
CS_COMPONENT_EXPORTS(SymmetricTensor, XX, double, xx, CS_FORM_DECLARE)
CS_COMPONENT_EXPORTS(SymmetricTensor, YY, double, yy, CS_FORM_DECLARE)
CS_COMPONENT_EXPORTS(SymmetricTensor, ZZ, double, zz, CS_FORM_DECLARE)
CS_COMPONENT_EXPORTS(SymmetricTensor, XY, double, xy, CS_FORM_DECLARE)
CS_COMPONENT_EXPORTS(SymmetricTensor, YZ, double, yz, CS_FORM_DECLARE)
CS_COMPONENT_EXPORTS(SymmetricTensor, ZX, double, zx, CS_FORM_DECLARE)
