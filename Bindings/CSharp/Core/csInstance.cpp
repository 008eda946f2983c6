/*
 * Gives managed code the version and options of a running core instance; there is no export here
 * to create one.
 */
#include "csInstance.h"

// The instance arrives with the count 0, so the receiver must have taken a reference before giving
// one back here.
CS_EXPORT void CS_CORE(delete_Instance)(zek::Instance* self)
{
    cs::release(self);
}

CS_EXPORT const zek::InitializationOptions* CS_CORE(Instance_initializationOptions)(const zek::Instance* self)
{
    return cs::run({cs::self(self)}, [&] { return &self->initializationOptions(); });
}

CS_EXPORT unsigned int CS_CORE(Instance_Version_get)(const zek::Instance* self)
{
    return cs::run({cs::self(self)}, [&] { return self->version(); });
}

CS_EXPORT zek::Str* CS_CORE(Instance_VersionString_get)(const zek::Instance* self)
{
    return cs::run({cs::self(self)}, [&] { return self->versionString(); });
}

CS_EXPORT zek::RefCountedObject* CS_CORE(Instance_SWIGUpcast)(zek::Instance* self)
{
    return self;
}
