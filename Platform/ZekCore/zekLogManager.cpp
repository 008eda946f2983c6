#include "zekLogManager.h"
#include "zekConvert.h"

#include "qdlAssert.h"
#include "qdlLog.h"

namespace zek {

LogManager::LogManager(qdl::LogManager* qdlLogManager) : m_qdlLogManager(qdlLogManager)
{
    m_qdlLogManager->addRef();
}

LogManager::~LogManager()
{
    m_qdlLogManager->release();
}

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
    return m_qdlLogManager;
}

} // namespace zek
