#include "zekqmfxQMFxComponent.h"

#include "qdlAssert.h"
#include "qdlLog.h"
#include "qdlProcessMutex.h"
#include "zekCoreComponent.h"
#include "zekInstance.h"

#include <atomic>
#include <mutex>

namespace zek {
namespace qmfx {

namespace {

// Set once the start-up is complete; the mutex makes calls that come while
// it runs wait for it, so one start-up happens and none returns before it.
// A fork waits for a start-up under way (the child finds it done): the
// mutex's fork handlers are registered when the library loads, after those
// of the log's lock, which the start-up takes while it holds this one.
std::atomic<bool> g_initialized{false};
qdl::ProcessMutex g_startUpMutex;

int registerStartUpForkHandlers()
{
    qdl::LogManager::registerForkHandlers();
    return qdl::registerForkHandlers<g_startUpMutex>();
}
const int g_startUpForkHandlers = registerStartUpForkHandlers();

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
    return g_initialized.load();
}

bool QMFxComponent::initialize(zek::Instance* instance)
{
    QDL_ASSERT(instance);
    if (!instance) return false;
    QDL_ASSERT_MSG(instance->version() == version(), "Component version mismatch");
    if (g_initialized.load()) return true;
    // What may report a failed assertion (and so run a caller's log
    // destination) is done before the mutex is taken.
    const int action = frameworkAssertAction(instance->initializationOptions().failedAssertAction());
    const zek::PtrRef<zek::LogManager> logManager = zek::CoreComponent::logManager();
    qdl::ref<qdl::LogManager> qdlLogManagerInst = logManager->internal_qdlLogManager();
    QDL_ASSERT(qdlLogManagerInst.notNull());

    const std::lock_guard<qdl::ProcessMutex> startUp(g_startUpMutex);
    if (g_initialized.load()) return true;
    qdl::Assert::setFailedAssertAction(action);
    if (qdlLogManagerInst.notNull()) qdl::LogManager::setInstance(qdlLogManagerInst.p());

    g_initialized.store(true);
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
