/*
 * Opens C streams from String names; the caller closes the returned stream.
 */
#include "qdlFile.h"
#include "qdlAssert.h"

namespace qdl {

FILE* File::fopen(const String& fileName, const String& mode)
{
    const std::string name = fileName.toStdUtf8();
    const std::string m = mode.toStdUtf8();
    // c_str() would end at an embedded zero and open a different, shorter name.
    if (name.empty() || name.find('\0') != std::string::npos) return nullptr;
    return std::fopen(name.c_str(), m.c_str());
}

FILE* File::fopenShared(const String& fileName, const String& mode, int shareFlag)
{
    if (shareFlag != DENY_WRITE && shareFlag != DENY_READ && shareFlag != DENY_NONE) {
        QDL_ASSERT(0);
    }
    // The open goes ahead whatever the flag.
    return fopen(fileName, mode);
}

} // namespace qdl
