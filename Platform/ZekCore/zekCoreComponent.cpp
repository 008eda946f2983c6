#include "zekCoreComponent.h"
#include "zekInternal.h"

#include "qdlAssert.h"
#include "qdlLog.h"

#include <atomic>

namespace zek {

namespace {

std::atomic<bool> coreComponentStarted{false};

// The framework's numbering of the same actions.
int frameworkAction(InitializationOptions::FailedAssertAction action, bool& known)
{
    known = true;
    switch (action) {
    case InitializationOptions::FAILED_ASSERT_CONTINUE: return qdl::FAILED_ASSERT_CONTINUE;
    case InitializationOptions::FAILED_ASSERT_THROW_EXCEPTION: return qdl::FAILED_ASSERT_THROW;
    case InitializationOptions::FAILED_ASSERT_CONSOLE: return qdl::FAILED_ASSERT_CONSOLE;
    case InitializationOptions::FAILED_ASSERT_DIALOG: return qdl::FAILED_ASSERT_DIALOG;
    }
    known = false;
    return qdl::FAILED_ASSERT_CONTINUE;
}

} // namespace

PtrRef<Instance> CoreComponent::initialize(const InitializationOptions& options)
{
    bool known = false;
    const int action = frameworkAction(options.failedAssertAction(), known);
    QDL_ASSERT_MSG(known, "Unhandled initialization options failed assert action");
    qdl::Assert::setFailedAssertAction(action);
    PtrRef<Instance> instance(new Instance(options));
    coreComponentStarted.store(true);
    return instance;
}

bool CoreComponent::isInitialized()
{
    return coreComponentStarted.load();
}

unsigned int CoreComponent::version()
{
    return Instance::CORE_VERSION;
}

Str CoreComponent::versionString()
{
    return internal::versionText(Instance::CORE_VERSION);
}

void CoreComponent::logVersionInfo()
{
    const Str text = Str("ZekCore version ") + versionString();
    logManager()->internal_qdlLogManager()->logger(qdl::String("zek.core"))->logInfoForced(qdl::String(text.utf16()));
}

PtrRef<LogManager> CoreComponent::logManager()
{
    // The core's framework log manager: its own failed assertions are logged there too.
    // Never destroyed, so that it serves static destructors as well.
    static LogManager* const manager = [] {
        LogManager* m = new LogManager(qdl::LogManager::instance());
        m->addRef();
        return m;
    }();
    return PtrRef<LogManager>(manager);
}

namespace {

// Made when the library loads (or earlier, by a static constructor's call), so that a
// fork never finds another thread making it.
struct LogManagerAtLoad {
    LogManagerAtLoad() { CoreComponent::logManager(); }
} logManagerAtLoad;

} // namespace

} // namespace zek
