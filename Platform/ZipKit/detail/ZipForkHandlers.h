#pragma once
// The kit's process-wide locks, kept free for a forked child.

#include <mutex>
#include <pthread.h>

namespace zipkit::detail {

// Registers fork handlers for a mutex of static storage (constant-initialised,
// so ready before any code runs): a fork waits until no other thread holds it,
// then the parent and the child (whose one thread is the forking one) each give
// it back. Call it when the library loads, before any thread can take the
// mutex; 0 on success (pthread_atfork). A thread holding the mutex takes no
// other lock.
template <std::mutex& mutex>
int HoldAcrossFork()
{
    return pthread_atfork([] { mutex.lock(); }, [] { mutex.unlock(); }, [] { mutex.unlock(); });
}

} // namespace zipkit::detail
