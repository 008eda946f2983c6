#pragma once
// The core's log manager: named loggers in a dotted tree, held by the core's framework
// log manager. Components that share it (qdl::LogManager::setInstance) log through the
// same loggers. The framework's manager is declared only: callers of
// internal_qdlLogManager include qdlLog.h.

#include "zekRefCountedObject.h"
#include "zekStr.h"

namespace qdl {
class LogManager;
} // namespace qdl

namespace zek {

class CoreComponent;

class LogManager : public RefCountedObject {
public:
    LogManager(const LogManager&) = delete;
    LogManager& operator=(const LogManager&) = delete;
    ~LogManager() override;

    // Levels: 0 nothing, 1 errors, 2 warnings, 3 info, 4 debug. Sets the level of the
    // logger of that name (made if it is not known yet, so that loggers made below it later
    // take the level) and of every logger below it; the empty name is the root, the whole
    // tree. A level outside 0..4 is reported and changes nothing.
    void setLevelRecursive(const Str& baseLoggerName, int level);

    // The framework log manager behind this one; never null.
    qdl::LogManager* internal_qdlLogManager() const;

private:
    friend class CoreComponent;
    explicit LogManager(qdl::LogManager* qdlLogManager);

    // Counted: one reference taken by the constructor, given back by the destructor.
    qdl::LogManager* const m_qdlLogManager;
};

} // namespace zek
