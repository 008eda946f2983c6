/*
 * Callers see only a forward-declared implementation, which keeps <mutex> out of this header. A
 * thread that locks twice must unlock twice before another can enter; ScopedLock pairs the calls.
 */
#pragma once
// Recursive lock with a scoped guard.

namespace qdl {

class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    void unlock();

    class ScopedLock {
    public:
        explicit ScopedLock(Mutex& mutex) : m_mutex(&mutex) { m_mutex->lock(); }
        ~ScopedLock() { m_mutex->unlock(); }
        ScopedLock(const ScopedLock&) = delete;
        ScopedLock& operator=(const ScopedLock&) = delete;

    private:
        Mutex* m_mutex;
    };

private:
    class MutexImpl;
    MutexImpl* m_impl;
};

} // namespace qdl
