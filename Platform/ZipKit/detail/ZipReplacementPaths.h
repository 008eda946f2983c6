#pragma once
// Paths and identities of the files a replacement deals with.

#include "ZipDiskFile.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace zipkit::detail {

inline bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folder of an absolute path ("/" for a file at the root).
inline std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// The target of a file's path, symbolic links resolved; empty when it
// cannot be found.
inline std::string TargetOf(const ZipDiskFile& file)
{
    char* resolved = ::realpath(file.Path().c_str(), nullptr);
    if (!resolved)
        return std::string();
    const std::string target(resolved);
    std::free(resolved);
    return target;
}

} // namespace zipkit::detail
