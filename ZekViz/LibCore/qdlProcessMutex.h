#pragma once
// A process-wide recursive lock that a forked child finds free.

#include <pthread.h>

namespace qdl {

// For a lock of static storage: constant-initialised (ready before any
// constructor runs, with no first-use guard that a fork could catch half
// done) and never destroyed. Fork handlers registered once, when the library
// loads (registerForkHandlers), make a fork wait until no other thread holds
// it and give the child a free one: the prepare handler takes it, the parent
// gives it back, the child makes it anew (its one thread has a new id and
// could not unlock it). A thread that holds it must therefore never wait for
// anything a forking thread may hold (a caller's code, another such lock
// registered before it).
class ProcessMutex {
public:
    constexpr ProcessMutex() = default;
    ProcessMutex(const ProcessMutex&) = delete;
    ProcessMutex& operator=(const ProcessMutex&) = delete;

    void lock() { pthread_mutex_lock(&m_mutex); }
    void unlock() { pthread_mutex_unlock(&m_mutex); }

    void forkPrepare() { lock(); }
    void forkParent() { unlock(); }
    void forkChild();

private:
    pthread_mutex_t m_mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
};

// Registers the fork handlers of the mutex; 0 on success (pthread_atfork).
// Prepare handlers run in the reverse order of registration: a lock held while
// another is taken registers after that other one, so that a fork takes it first.
template <ProcessMutex& mutex>
int registerForkHandlers()
{
    return pthread_atfork([] { mutex.forkPrepare(); }, [] { mutex.forkParent(); }, [] { mutex.forkChild(); });
}

} // namespace qdl
