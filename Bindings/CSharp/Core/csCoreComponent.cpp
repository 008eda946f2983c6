/*
 * Exposes start-up, version queries and the log manager of the core as flat functions over static
 * members.
 */
#include "csCoreComponent.h"

#include "csExtensions.h"

CS_EXPORT zek::Instance* CS_CORE(CoreComponent_initialize)(const zek::InitializationOptions* options)
{
    // Goes through the cscore helper because the core's smart pointer must become a bare address
    // without destroying the instance.
    return cs::run({cs::cref(options)}, [&] { return cscore::zek_CoreComponent_initialize(*options); });
}

CS_EXPORT unsigned int CS_CORE(CoreComponent_isInitialized)()
{
    return cs::run({}, [] { return zek::CoreComponent::isInitialized(); });
}

CS_EXPORT unsigned int CS_CORE(CoreComponent_version)()
{
    return cs::run({}, [] { return zek::CoreComponent::version(); });
}

CS_EXPORT zek::Str* CS_CORE(CoreComponent_versionString)()
{
    return cs::run({}, [] { return zek::CoreComponent::versionString(); });
}

CS_EXPORT void CS_CORE(CoreComponent_logVersionInfo)()
{
    cs::run({}, [] { zek::CoreComponent::logVersionInfo(); });
}

CS_EXPORT zek::LogManager* CS_CORE(CoreComponent_logManager)()
{
    // get() yields the address without adding a reference, so the caller has none to give back.
    return cs::run({}, [] { return zek::CoreComponent::logManager().get(); });
}

CS_EXPORT void CS_CORE(delete_CoreComponent)(zek::CoreComponent* self)
{
    cs::destroy(self);
}
