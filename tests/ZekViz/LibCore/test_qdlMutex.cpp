/*
 * Checks that the mutex is recursive and that its scoped lock releases during stack unwinding. A
 * second thread contends for the mutex and reports whether it got the lock or went to sleep
 * waiting.
 */
#include "qdlMutex.h"
#include "qdlTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace test_qdlMutex {

namespace {

// Starts a thread that locks and unlocks m.
struct Contender {
    explicit Contender(qdl::Mutex& m) : thread([this, &m] {
        tid = static_cast<int>(::gettid());
        m.lock();
        locked = true;
        m.unlock();
    }) {}
    // Joining blocks until the thread has had the lock, so a test must release the mutex before
    // its Contender goes out of scope.
    ~Contender() { thread.join(); }
    // Whether the thread got the lock; false once it sleeps waiting for it.
    bool gotLockOrWaits()
    {
        // tid stays 0 until the thread has published its id, so the futex check is skipped before
        // that.
        EXPECT_TRUE(qdltest::waitUntil([this] { return locked || (tid && qdltest::threadWaitsInFutex(tid)); }));
        return locked;
    }
    bool gotLock() { return qdltest::waitUntil([this] { return locked.load(); }); }
    std::atomic<bool> locked{false};
    std::atomic<int> tid{0};
    // Declared last so that both atomics are initialised before the thread starts to write them.
    std::thread thread;
};

TEST(Mutex, RecursiveLockReleasedAfterMatchingUnlocks)
{
    qdl::Mutex m;
    m.lock();
    m.lock();
    m.unlock();
    Contender other(m);
    EXPECT_FALSE(other.gotLockOrWaits());
    m.unlock();
    EXPECT_TRUE(other.gotLock());
}

TEST(Mutex, ScopedLockReleasesOnException)
{
    qdl::Mutex m;
    try {
        qdl::Mutex::ScopedLock lock(m);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    Contender other(m);
    EXPECT_TRUE(other.gotLock());
}

} // namespace

} // namespace test_qdlMutex
