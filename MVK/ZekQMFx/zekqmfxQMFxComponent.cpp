#include "zekqmfxQMFxComponent.h"

#include "qdlAssert.h"
#include "qdlLog.h"
#include "zekCoreComponent.h"
#include "zekInstance.h"

namespace zek {
namespace qmfx {

namespace {

bool g_initialized = false;

// The framework's failed-assertion action for the core's option value.
int frameworkAssertAction(int coreAction)
{
    switch (coreAction) {
    case zek::InitializationOptions::FAILED_ASSERT_CONTINUE: return qdl::FAILED_ASSERT_CONTINUE;
    case zek::InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION: return qdl::FAILED_ASSERT_THROW;
    case zek::InitializationOptions::FAILED_ASSERT_CONSOLE: return qdl::FAILED_ASSERT_CONSOLE;
    case zek::InitializationOptions::FAILED_ASSERT_DIALOG: return qdl::FAILED_ASSERT_DIALOG;
    default: break;
    }
    QDL_FAIL_MSG("Unhandled initialization options failed assert action");
    return qdl::FAILED_ASSERT_CONTINUE;
}

} // namespace

bool QMFxComponent::isInitialized()
{
    return g_initialized;
}

bool QMFxComponent::initialize(zek::Instance* instance)
{
    QDL_ASSERT(instance);
    if (!instance) return false;
    QDL_ASSERT_MSG(instance->version() == version(), "Component version mismatch");
    if (g_initialized) return true;

    qdl::Assert::setFailedAssertAction(frameworkAssertAction(instance->initializationOptions().failedAssertAction()));

    {
        const zek::PtrRef<zek::LogManager> logManager = zek::CoreComponent::logManager();
        qdl::ref<qdl::LogManager> qdlLogManagerInst = logManager->internal_qdlLogManager();
        QDL_ASSERT(qdlLogManagerInst.notNull());
        if (qdlLogManagerInst.notNull()) qdl::LogManager::setInstance(qdlLogManagerInst.p());
    }

    g_initialized = true;
    return true;
}

unsigned int QMFxComponent::version()
{
    return 0x030B00;
}

zek::Str QMFxComponent::versionString()
{
    return zek::Str("3.11.0");
}

} // namespace qmfx
} // namespace zek
