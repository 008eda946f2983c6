/*
 * Wraps six caller-owned doubles as a tensor for C#, so both sides work on the same numbers
 * without copying.
 */
#include "csSharedMemorySymmetricTensor.h"

CS_EXPORT zek::SharedMemorySymmetricTensor* CS_CORE(new_SharedMemorySymmetricTensor)(double* data)
{
    return cs::run({}, [&] { return new zek::SharedMemorySymmetricTensor(data); });
}

CS_EXPORT void CS_CORE(SharedMemorySymmetricTensor_setSharedData)(zek::SharedMemorySymmetricTensor* self,
                                                                  double* data)
{
    // From here on the new array must stay alive and in place too.
    cs::run({cs::self(self)}, [&] { self->setSharedData(data); });
}

CS_EXPORT void CS_CORE(delete_SharedMemorySymmetricTensor)(zek::SharedMemorySymmetricTensor* self)
{
    // Destroyed outright, since this object is not reference counted.
    cs::destroy(self);
}

CS_EXPORT zek::SymmetricTensor* CS_CORE(SharedMemorySymmetricTensor_SWIGUpcast)(
    zek::SharedMemorySymmetricTensor* self)
{
    return self;
}
