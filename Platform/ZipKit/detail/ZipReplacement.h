#pragma once
// A new file written next to a disk file and renamed over it: the path names
// the old file or the whole new one at every moment, also after a crash.

#include "ZipDiskFile.h"

#include <memory>
#include <string>
#include <sys/stat.h>

namespace zipkit::detail {

class ZipReplacement {
public:
    // An empty file in the folder of the file's target (a symbolic link is
    // followed), with the file's mode, owner and group, opened for writing.
    // Null where the file cannot be replaced so without changing what it
    // is: it has other hard links, its path no longer names it, it is a
    // mount point, its owner or group cannot be kept, or its folder takes no
    // new file; *why then says which, as a clause ("it has ..."). Throws
    // fileError for other failures.
    static std::unique_ptr<ZipReplacement> Begin(const ZipDiskFile& original, std::string* why);
    // Removes what a close killed while it wrote the file anew left beside
    // its target: regular files named as Begin names them that no writer
    // holds (Begin's file is locked from before its first byte). Called by
    // the file's writer once it holds the file; failures are ignored.
    static void RemoveLeftovers(const ZipDiskFile& original) noexcept;
    // Removes the new file unless it was committed, in the process that made it.
    ~ZipReplacement();
    ZipReplacement(const ZipReplacement&) = delete;
    ZipReplacement& operator=(const ZipReplacement&) = delete;

    ZipDiskFile& File() { return *m_file; }
    // Makes the new file durable, renames it over the target and makes the
    // rename durable. Throws fileError; the target then stays the old file
    // unless the rename was done (only its sync failed).
    void Commit();
    bool Renamed() const { return m_renamed; }
    // Removes the new file now (unless committed); what failed, as a clause,
    // or empty.
    std::string Remove();

private:
    ZipReplacement(std::string target, std::unique_ptr<ZipDiskFile> file, const struct stat& original);
    [[noreturn]] static void Fail(const char* operation, const std::string& path);
    // Removes the file at path when it is still the one made; what failed,
    // as a clause, or empty.
    static std::string RemoveIfStill(const std::string& path, const struct stat& made);

    std::string m_target;  // the file replaced, symbolic links resolved
    std::unique_ptr<ZipDiskFile> m_file;  // the new file, at its own path until renamed
    struct stat m_original;  // the file replaced, as it was found
    bool m_renamed = false;
    bool m_removed = false;
    pid_t m_maker;  // the process that made the new file
};

} // namespace zipkit::detail
