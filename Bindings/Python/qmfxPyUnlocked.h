#pragma once
// How a call of the API treats the interpreter lock. A call lets go of it only where it
// may wait or work long, so that other Python threads run meanwhile, and keeps it
// through short calls: giving it up and getting it back costs a thread a whole switch
// interval while another thread keeps the interpreter busy.
// - guardedUnlocked: without it for the whole call (open, create, close, the deletion of
//   a File, which closes it, the constructors of Database and Case, a case's images,
//   which decode or encode JPEG).
// - guardedShort: the other calls of File, Database and Case, and the settings a file
//   keeps. With it when the mutexes the call takes (its file's; writeBlock's also the
//   block's) are free: they are taken first, with the lock (a try), and the call lets go
//   of it once it announces long work (zek::qmfx::LongWorkNotice: entries of many bytes
//   read or written). A mutex another thread holds is waited for without it, and the
//   call then runs without it.
// - guardedOn: the calls of blocks and item groups, whose arguments may point into
//   Python's objects: with it throughout, but a mutex another thread holds is waited
//   for without it.
// - releaseHeld: a reference dropped (a proxy that goes), as guardedShort runs it.
// Two rules keep the two kinds of lock from waiting on each other: no thread waits for
// a mutex while it holds the interpreter lock (a mutex is tried, or waited for without
// it), and no thread waits for the interpreter lock while it holds a mutex (a call's
// mutexes go before it takes the lock back). No native code calls back into Python;
// the long-work handler only lets go of the lock.
//
// A call that may run without the interpreter lock touches no Python object: its
// arguments are converted before it and its result after it. What it reaches it holds
// for its duration: a counted reference on each object it calls (another thread may
// drop the proxy's), copies of text that an entry converted into its function-local
// slots (another thread may convert into them meanwhile) and of the settings. They go
// with the call, before the interpreter lock is taken back.

#include "qmfxPyGuard.h"

#include "zekPtrRef.h"
#include "zekqmfxLongWorkNotice.h"

#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace qmfxpy {

using CallMutex = std::shared_ptr<std::recursive_mutex>;

// The mutexes one call takes (at most two; null ones and a repeat left out), held
// on to: the call may destroy the last object that holds one.
class CallMutexes {
public:
    explicit CallMutexes(const CallMutex& first, const CallMutex& second = CallMutex())
    {
        add(first);
        add(second);
    }
    // All of them, or none.
    bool tryLock()
    {
        if (m_count == 0 || (m_count == 1 && m_mutex[0]->try_lock())) return true;
        if (m_count == 1) return false;
        return std::try_lock(*m_mutex[0], *m_mutex[1]) == -1;
    }
    // All of them, in no order that two threads could deadlock in.
    void lock()
    {
        if (m_count == 1) m_mutex[0]->lock();
        if (m_count == 2) std::lock(*m_mutex[0], *m_mutex[1]);
    }
    void unlock()
    {
        for (int i = 0; i < m_count; ++i) m_mutex[i]->unlock();
    }

private:
    void add(const CallMutex& mutex)
    {
        if (mutex && (m_count == 0 || m_mutex[0] != mutex)) m_mutex[m_count++] = mutex;
    }
    CallMutex m_mutex[2];
    int m_count = 0;
};

namespace unlocked {

// Unlocks the mutexes taken when it goes.
class Taken {
public:
    explicit Taken(CallMutexes& mutexes) : m_mutexes(mutexes) {}
    Taken(const Taken&) = delete;
    Taken& operator=(const Taken&) = delete;
    ~Taken() { m_mutexes.unlock(); }

private:
    CallMutexes& m_mutexes;
};

// The thread's state while the long-work handler has let go of the interpreter lock.
struct LetGo {
    PyThreadState* saved = nullptr;
    static void handler(void* self)
    {
        auto* letGo = static_cast<LetGo*>(self);
        if (!letGo->saved) letGo->saved = PyEval_SaveThread();
    }
};

// Runs the call, lets its captures go, and gives the exception it threw.
template <typename F>
QMFXPY_CATCHES_FORCED_UNWIND std::exception_ptr run(F&& call)
{
    std::decay_t<F> local(std::forward<F>(call));
    try {
        local();
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// True without a failure; else false with the Python error set.
inline bool mapped(const std::exception_ptr& failure, bool container = false)
{
    if (!failure) return true;
    try {
        std::rethrow_exception(failure);
    } catch (...) {
        mapNativeException(container);
    }
    return false;
}

// Until the mutexes could all be taken with the interpreter lock: waits for them
// without it. Holds them once it returns.
inline void takeWithLock(CallMutexes& mutexes)
{
    while (!mutexes.tryLock()) {
        Py_BEGIN_ALLOW_THREADS
        mutexes.lock();
        mutexes.unlock();
        Py_END_ALLOW_THREADS
    }
}

template <typename T, typename = void>
struct HasCallMutex : std::false_type {};
template <typename T>
struct HasCallMutex<T, std::void_t<decltype(std::declval<const T&>().internal_callMutex())>> : std::true_type {};

} // namespace unlocked

// The mutex of an object's calls; null for a class whose calls take none.
template <typename T>
CallMutex callMutexOf(const T* object)
{
    if constexpr (unlocked::HasCallMutex<T>::value)
        return object ? object->internal_callMutex() : CallMutex();
    else
        return CallMutex();
}

// Runs the native call without the interpreter lock; false when it threw, with the
// Python error set as guarded() sets it.
template <typename F>
bool guardedUnlocked(F&& call)
{
    std::exception_ptr failure;
    Py_BEGIN_ALLOW_THREADS
    failure = unlocked::run(std::forward<F>(call));
    Py_END_ALLOW_THREADS
    return unlocked::mapped(failure);
}

// Runs a short call of File, Database or Case (see the top of this file).
template <typename F>
bool guardedShort(CallMutexes mutexes, F&& call)
{
    std::exception_ptr failure;
    if (mutexes.tryLock()) {
        unlocked::LetGo letGo;
        {
            const unlocked::Taken taken(mutexes);
            const zek::qmfx::LongWorkNotice notice(unlocked::LetGo::handler, &letGo);
            failure = unlocked::run(std::forward<F>(call));
        }
        if (letGo.saved) PyEval_RestoreThread(letGo.saved);
        return unlocked::mapped(failure);
    }
    Py_BEGIN_ALLOW_THREADS
    {
        mutexes.lock();
        const unlocked::Taken taken(mutexes);
        failure = unlocked::run(std::forward<F>(call));
    }
    Py_END_ALLOW_THREADS
    return unlocked::mapped(failure);
}

// A short call of a file, database or case: its mutex is the file's.
template <typename T, typename F>
bool guardedShortOn(const T* object, F&& call)
{
    return guardedShort(CallMutexes(callMutexOf(object)), std::forward<F>(call));
}

// Runs a call of a block or item group (see the top of this file); container entries
// map their exceptions as container entries do.
template <typename T, typename F>
bool guardedOn(const T* object, F&& call, bool container = false)
{
    // Held while the call waits (another thread may delete the proxy's reference), and
    // let go while the mutex is still taken (the object's destructor takes it again).
    zek::PtrRef<const T> held(object);
    CallMutexes mutexes(callMutexOf(object));
    unlocked::takeWithLock(mutexes);
    const unlocked::Taken taken(mutexes);
    bool ok = false;
    try {
        call();
        ok = true;
    } catch (...) {
        mapNativeException(container);
    }
    held.reset();
    return ok;
}

// Drops a reference on a counted object, as a short call of its mutex.
template <typename T>
bool releaseHeld(const T* object)
{
    if (!object) return true;
    return guardedShortOn(object, [object] { object->release(); });
}

} // namespace qmfxpy
