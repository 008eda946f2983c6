#include "zekLogManager.h"
#include "zekConvert.h"

#include "qdlAssert.h"

namespace zek {

LogManager::LogManager(qdl::LogManager* qdlLogManager) : m_qdlLogManager(qdlLogManager) {}

LogManager::~LogManager() {}

void LogManager::setLevelRecursive(const Str& baseLoggerName, int level)
{
    QDL_ASSERT(level >= 0 && level <= 4);
    if (level < 0 || level > 4) return;
    const qdl::String name = Convert::toQdlString(baseLoggerName);
    m_qdlLogManager->logger(name);
    m_qdlLogManager->setLevelRecursive(name, level);
}

qdl::LogManager* LogManager::internal_qdlLogManager() const
{
    return const_cast<qdl::LogManager*>(m_qdlLogManager.p());
}

} // namespace zek
