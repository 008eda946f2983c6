/*
 * Creates, copies, reads and changes start-up options for managed code. The objects have no
 * reference count, so the creator owns them and frees them with a plain delete.
 */
#include "csInitializationOptions.h"

#include "csExtensions.h"

CS_EXPORT zek::InitializationOptions* CS_CORE(new_InitializationOptions__SWIG_0)(
    const zek::InitializationOptions* other)
{
    // Copying is the way to keep options obtained from Instance_initializationOptions beyond the
    // life of their instance.
    return cs::run({cs::cref(other)}, [&] { return new zek::InitializationOptions(*other); });
}

CS_EXPORT zek::InitializationOptions* CS_CORE(new_InitializationOptions__SWIG_1)()
{
    return cs::run({}, [] { return cscore::new_zek_InitializationOptions(); });
}

// Only for objects from the two new_ exports; the options lent out by an instance belong to that
// instance.
CS_EXPORT void CS_CORE(delete_InitializationOptions)(zek::InitializationOptions* self)
{
    cs::destroy(self);
}

CS_EXPORT int CS_CORE(InitializationOptions_failedAssertAction)(const zek::InitializationOptions* self)
{
    return cs::run({cs::self(self)}, [&] { return self->failedAssertAction(); });
}

CS_EXPORT void CS_CORE(InitializationOptions_setFailedAssertAction)(zek::InitializationOptions* self, int action)
{
    cs::run({cs::self(self)},
            [&] { self->setFailedAssertAction(static_cast<zek::InitializationOptions::FailedAssertAction>(action)); });
}
