/*
 * Passes the component's static calls on to native code through cs::run; the check list stays
 * empty, as no call but the delete export takes an object of the class.
 */
#include "csQmfxComponent.h"

CS_EXPORT unsigned int CS_QMFX(QMFxComponent_isInitialized)()
{
    return cs::run({}, [] { return zek::qmfx::QMFxComponent::isInitialized(); });
}

CS_EXPORT unsigned int CS_QMFX(QMFxComponent_initialize)(zek::Instance* instance)
{
    return cs::run({}, [&] { return zek::qmfx::QMFxComponent::initialize(instance); });
}

CS_EXPORT unsigned int CS_QMFX(QMFxComponent_version)()
{
    return cs::run({}, [] { return zek::qmfx::QMFxComponent::version(); });
}

CS_EXPORT zek::Str* CS_QMFX(QMFxComponent_versionString)()
{
    return cs::run({}, [] { return zek::qmfx::QMFxComponent::versionString(); });
}

CS_EXPORT void CS_QMFX(delete_QMFxComponent)(zek::qmfx::QMFxComponent* self)
{
    // Uses cs::destroy, where the block exports use cs::release to drop a reference.
    cs::destroy(self);
}
