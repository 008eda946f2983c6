/*
 * Forwards log events to a managed callback kept in m_log, which is null until one is connected.
 */
#include "csLogDestinationDirector.h"

SwigDirector_LogDestination::SwigDirector_LogDestination() : m_log(nullptr) {}

SwigDirector_LogDestination::~SwigDirector_LogDestination() {}

zek::Str SwigDirector_LogDestination::targetName() const
{
    throw Swig::DirectorPureVirtualException("zek::LogDestination::targetName");
}

void SwigDirector_LogDestination::log(const zek::LogEvent& event)
{
    // Loaded once, so the test and the call use the same pointer even if another thread connects
    // null in between.
    const LogCallback callback = m_log.load(std::memory_order_acquire);
    if (!callback) throw Swig::DirectorPureVirtualException("zek::LogDestination::log");
    callback(const_cast<zek::LogEvent*>(&event));
}

void SwigDirector_LogDestination::swig_connect_director(LogCallback log)
{
    m_log.store(log, std::memory_order_release);
}
