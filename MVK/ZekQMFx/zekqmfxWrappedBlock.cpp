#include "zekqmfxWrappedBlock.h"

#include "qdlProcessMutex.h"

#include <mutex>
#include <unordered_map>

namespace zek {
namespace qmfx {

namespace {

// Never destroyed, so that objects freed during static destruction still find
// them. Files used from different threads may drop blocks at the same time;
// a forked child finds the mutex free (handlers registered at load), and the
// counts are made under it.
qdl::ProcessMutex g_holdersMutex;
const int g_holdersForkHandlers = qdl::registerForkHandlers<g_holdersMutex>();

std::unordered_map<const QMFxBlock*, int>& holders()
{
    static auto* counts = new std::unordered_map<const QMFxBlock*, int>;
    return *counts;
}

// Made when the library loads: a fork never finds another thread making it.
[[maybe_unused]] const bool g_holdersAtLoad = (holders(), true);

} // namespace

void holdWrappedBlock(QMFxBlock* block)
{
    if (!block) return;
    {
        std::lock_guard<qdl::ProcessMutex> lock(g_holdersMutex);
        ++holders()[block];
    }
    QMRefCountClass::AddRef(block);
}

void dropWrappedBlock(QMFxBlock* block)
{
    if (!block) return;
    bool last = true;
    {
        std::lock_guard<qdl::ProcessMutex> lock(g_holdersMutex);
        std::unordered_map<const QMFxBlock*, int>& counts = holders();
        auto it = counts.find(block);
        if (it != counts.end() && --it->second > 0) last = false;
        else if (it != counts.end()) counts.erase(it);
    }
    if (last) block->ReleaseData();
    QMRefCountClass::Release(block);
}

} // namespace qmfx
} // namespace zek
