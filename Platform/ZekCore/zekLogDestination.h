#pragma once
// Where the core's loggers send their events (LogManager::setDestination). Counted: a
// logger holds a reference on its destination. log may be called from any thread that
// logs, and is called outside the core's locks; an exception thrown by log never leaves
// the core's logging (LogManager). A destination that locks keeps its lock usable in a
// forked child itself (fork handlers).

#include "zekLogEvent.h"
#include "zekRefCountedObject.h"
#include "zekStr.h"

namespace zek {

class LogDestination : public RefCountedObject {
public:
    ~LogDestination() override;
    // A name for the destination ("Console", the file name).
    virtual Str targetName() const = 0;
    virtual void log(const LogEvent& event) = 0;
};

} // namespace zek
