// QMArrayRecycling: the kept buffers and the scope count.

#include "QMOArrayRecycler.h"

#include <algorithm>
#include <mutex>

#include <pthread.h>

namespace {

// One kept buffer together with what is needed to match and free it later. Keep appends an entry,
// Take removes a matching one and hands its buffer to the caller, and entries pushed out by the
// bound or by the closing of the last scope are copied to a local victims array and freed from
// there.
struct RecyclerEntry {
    // Compared by address only, never read through.
    const void* kind = nullptr;
    void* buffer = nullptr;
    size_t bytes = 0;
    void (*freeBuffer)(void*) = nullptr;
};

// All fields are guarded by mutex. kept is the sum of bytes over entries[0..count), so both must
// change together.
struct RecyclerState {
    std::mutex mutex;
    int scopes = 0;
    size_t bound = 0;  // the largest buffer seen while a scope was open
    size_t kept = 0;
    int count = 0;
    RecyclerEntry entries[QMArrayRecycling::kMaxKept];  // oldest first

    // Drops the oldest entry into victims.
    void DropOldest(RecyclerEntry* victims, int* pVictims)
    {
        // Needs count > 0. The buffer is not freed here: callers run FreeRecycled after the lock
        // is released, so freeBuffer never runs under the mutex.
        victims[(*pVictims)++] = entries[0];
        kept -= entries[0].bytes;
        std::move(entries + 1, entries + count, entries);
        entries[--count] = RecyclerEntry();
    }
};

RecyclerState* s_pRecycler = nullptr;

// The forking thread holds the mutex across the fork, then parent and child each unlock their own
// copy, so the child finds consistent entries.
void RecyclerBeforeFork() { s_pRecycler->mutex.lock(); }
void RecyclerAfterFork() { s_pRecycler->mutex.unlock(); }

RecyclerState& Recycler()
{
    static RecyclerState* s_state = [] {
        s_pRecycler = new RecyclerState;  // never destroyed: arrays may die late
        // A fork never copies the lock held by another thread.
        pthread_atfork(&RecyclerBeforeFork, &RecyclerAfterFork, &RecyclerAfterFork);
        return s_pRecycler;
    }();
    return *s_state;
}

// Made, and its fork handlers registered, when the library loads: a fork never finds
// another thread making it.
[[maybe_unused]] const bool g_recyclerAtLoad = (Recycler(), true);

void FreeRecycled(const RecyclerEntry* victims, int n)
{
    for (int i = 0; i < n; ++i) victims[i].freeBuffer(victims[i].buffer);
}

} // namespace

QMArrayRecycling::QMArrayRecycling()
{
    RecyclerState& s = Recycler();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.scopes;
}

QMArrayRecycling::~QMArrayRecycling()
{
    RecyclerState& s = Recycler();
    RecyclerEntry victims[kMaxKept];
    int n = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (--s.scopes == 0) {
            while (s.count) s.DropOldest(victims, &n);
            // The next first scope starts with no allowance left over from this one.
            s.bound = 0;
        }
    }
    FreeRecycled(victims, n);
}

void* QMArrayRecycling::Take(const void* kind, size_t bytes)
{
    if (bytes < kMinBytes) return nullptr;
    RecyclerState& s = Recycler();
    RecyclerEntry victims[kMaxKept];
    int n = 0;
    void* found = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Nothing has been dropped yet, so leaving without FreeRecycled loses no buffer.
        if (s.scopes == 0) return nullptr;
        // Newest first: of several equal matches the one given back last is reused.
        for (int i = s.count - 1; i >= 0; --i)
            if (s.entries[i].kind == kind && s.entries[i].bytes == bytes) {
                found = s.entries[i].buffer;
                s.kept -= bytes;
                std::move(s.entries + i + 1, s.entries + s.count, s.entries + i);
                s.entries[--s.count] = RecyclerEntry();
                break;
            }
        // With 30 and 20 MB kept (oldest first) and a bound of 60, a miss for 40 MB drops the 30,
        // as 50 + 40 > 60; then 20 + 40 fits.
        if (!found) {
            // The caller allocates anew: kept and new stay under the bound.
            s.bound = std::max(s.bound, bytes);
            while (s.count && s.kept + bytes > s.bound) s.DropOldest(victims, &n);
        }
    }
    FreeRecycled(victims, n);
    return found;
}

bool QMArrayRecycling::Keep(const void* kind, void* buffer, size_t bytes, void (*freeBuffer)(void*))
{
    if (!buffer || bytes < kMinBytes || !freeBuffer) return false;
    RecyclerState& s = Recycler();
    RecyclerEntry victims[kMaxKept + 1];
    int n = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.scopes == 0) return false;
        // The bound now covers the new buffer alone, so the loop below stops before dropping it.
        s.bound = std::max(s.bound, bytes);
        // Must come before the append, which would otherwise write past entries.
        if (s.count == kMaxKept) s.DropOldest(victims, &n);
        RecyclerEntry& e = s.entries[s.count++];
        e.kind = kind;
        e.buffer = buffer;
        e.bytes = bytes;
        e.freeBuffer = freeBuffer;
        s.kept += bytes;
        while (s.kept > s.bound) s.DropOldest(victims, &n);
    }
    FreeRecycled(victims, n);
    return true;
}

size_t QMArrayRecycling::KeptBytes()
{
    RecyclerState& s = Recycler();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.kept;
}
