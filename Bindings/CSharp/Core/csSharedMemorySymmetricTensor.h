#pragma once
// Exports of zek::SharedMemorySymmetricTensor, a tensor over six doubles of the caller's
// (xx, yy, zz, xy, yz, zx), which the caller keeps alive and in place while the tensor
// may use them. The pointers reach the core unchecked: with null the tensor reads zeros
// and writes nothing. Freed with delete_SharedMemorySymmetricTensor (or, through the
// upcast, delete_SymmetricTensor); the storage stays the caller's.

#include "csCore.h"

#include "zekSharedMemorySymmetricTensor.h"

CS_EXPORT zek::SharedMemorySymmetricTensor* CS_CORE(new_SharedMemorySymmetricTensor)(double* data);
CS_EXPORT void CS_CORE(SharedMemorySymmetricTensor_setSharedData)(zek::SharedMemorySymmetricTensor* self,
                                                                  double* data);
CS_EXPORT void CS_CORE(delete_SharedMemorySymmetricTensor)(zek::SharedMemorySymmetricTensor* self);
CS_EXPORT zek::SymmetricTensor* CS_CORE(SharedMemorySymmetricTensor_SWIGUpcast)(
    zek::SharedMemorySymmetricTensor* self);
