#pragma once
// The locks that serialise the calls of the API. A File, its databases and
// cases, and the blocks and item groups its databases hand out share one
// container (whose storage and zip kit serve one thread at a time) and the
// loaded internal blocks: they share one recursive mutex, the file's, which
// every call of theirs holds. A block or item group the caller makes has a
// mutex of its own. Made by the file for its whole life, a mutex lives on in
// what it handed out.

#include <memory>
#include <mutex>

namespace zek {
namespace qmfx {

using CallMutex = std::shared_ptr<std::recursive_mutex>;
using CallLock = std::unique_lock<std::recursive_mutex>;

inline CallMutex newCallMutex()
{
    return std::make_shared<std::recursive_mutex>();
}

// Holds the mutex until the lock goes; a null mutex holds nothing.
inline CallLock lockCalls(const CallMutex& mutex)
{
    return mutex ? CallLock(*mutex) : CallLock();
}

// Both mutexes at once, without the deadlock of two threads taking them in
// opposite orders; one when they are the same (or one is null).
class CallLocks {
public:
    CallLocks(const CallMutex& first, const CallMutex& second)
    {
        if (!first || !second || first == second) {
            m_first = lockCalls(first ? first : second);
            return;
        }
        m_first = CallLock(*first, std::defer_lock);
        m_second = CallLock(*second, std::defer_lock);
        std::lock(m_first, m_second);
    }

private:
    CallLock m_first;
    CallLock m_second;
};

} // namespace qmfx
} // namespace zek
