#include "qdlMutex.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace test_qdlMutex {

namespace {

// Starts a thread that locks and unlocks m; reports whether it got the lock within a short wait.
struct Contender {
    explicit Contender(qdl::Mutex& m) : thread([this, &m] {
        m.lock();
        locked = true;
        m.unlock();
    }) {}
    ~Contender() { thread.join(); }
    bool gotLockWithin(int ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!locked && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return locked;
    }
    std::atomic<bool> locked{false};
    std::thread thread;
};

TEST(Mutex, RecursiveLockReleasedAfterMatchingUnlocks)
{
    qdl::Mutex m;
    m.lock();
    m.lock();
    m.unlock();
    Contender other(m);
    EXPECT_FALSE(other.gotLockWithin(100));
    m.unlock();
    EXPECT_TRUE(other.gotLockWithin(5000));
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
    EXPECT_TRUE(other.gotLockWithin(5000));
}

} // namespace

} // namespace test_qdlMutex
