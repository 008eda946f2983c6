#include "zekqmfxWrappedBlock.h"

#include <mutex>
#include <unordered_map>

namespace zek {
namespace qmfx {

namespace {

// Never destroyed, so that objects freed during static destruction still find
// it. Files used from different threads may drop blocks at the same time.
struct Holders {
    std::mutex mutex;
    std::unordered_map<const QMFxBlock*, int> counts;
};

Holders& holders()
{
    static Holders* instance = new Holders;
    return *instance;
}

} // namespace

void holdWrappedBlock(QMFxBlock* block)
{
    if (!block) return;
    {
        Holders& h = holders();
        std::lock_guard<std::mutex> lock(h.mutex);
        ++h.counts[block];
    }
    QMRefCountClass::AddRef(block);
}

void dropWrappedBlock(QMFxBlock* block)
{
    if (!block) return;
    bool last = true;
    {
        Holders& h = holders();
        std::lock_guard<std::mutex> lock(h.mutex);
        auto it = h.counts.find(block);
        if (it != h.counts.end() && --it->second > 0) last = false;
        else if (it != h.counts.end()) h.counts.erase(it);
    }
    if (last) block->ReleaseData();
    QMRefCountClass::Release(block);
}

} // namespace qmfx
} // namespace zek
