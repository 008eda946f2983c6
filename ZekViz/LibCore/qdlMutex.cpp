/*
 * Each Mutex owns one heap-allocated std::recursive_mutex for its whole life; it must be unlocked
 * when destroyed.
 */
#include "qdlMutex.h"

#include <mutex>

namespace qdl {

class Mutex::MutexImpl {
public:
    std::recursive_mutex mutex;
};

Mutex::Mutex() : m_impl(new MutexImpl) {}

Mutex::~Mutex()
{
    delete m_impl;
    m_impl = nullptr;
}

void Mutex::lock()
{
    m_impl->mutex.lock();
}

void Mutex::unlock()
{
    m_impl->mutex.unlock();
}

} // namespace qdl
