#pragma once
// The logger of the grid library's model code, "zek.qdl.unstruct".
#include "qdlLog.h"
#include "qdlString.h"

inline qdl::Logger* QMUnstructLogger()
{
    return qdl::LogManager::instance()->logger(qdl::String("zek.qdl.unstruct"));
}
