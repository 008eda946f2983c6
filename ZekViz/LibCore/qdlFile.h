#pragma once
// Opening buffered streams from framework file names (UTF-8 on this platform).

#include "qdlString.h"

#include <cstdio>

namespace qdl {

class File {
public:
    enum ShareMode { DENY_WRITE = 1, DENY_READ = 2, DENY_NONE = 3 };

    // Null when the open fails.
    static FILE* fopen(const String& fileName, const String& mode);
    // Share modes are not enforced by this platform; a flag other than 1 to 3 is reported.
    static FILE* fopenShared(const String& fileName, const String& mode, int shareFlag);
};

} // namespace qdl
