#pragma once
// A new file written next to a disk file and renamed over it: the path names
// the old file or the whole new one at every moment, also after a crash.
//
// The new file is made without a name (O_TMPFILE) where the file system
// allows, and gets one only once it is whole and synced, just before the
// rename: a close killed before then leaves nothing. Where it must be made
// with a name, and for the moment between the link and the rename, its name
// is one only this kit makes: ".NAME.zipkit-copy-HHHHHHHHBBBBBBBB-PID-XXXXXX"
// (NAME the target's file name, cut with a hash of the whole name when long;
// H the host, B its boot, PID the process that made it; X random).

#include "ZipDiskFile.h"

#include <memory>
#include <string>
#include <sys/stat.h>

namespace zipkit::detail {

class ZipReplacement {
public:
    // An empty file in the folder of the file's target (a symbolic link is
    // followed, once, when the file was opened: its place), with the file's
    // mode, owner and group, opened for writing.
    // Null where the file cannot be replaced so without changing what it
    // is: it has other hard links, its path no longer names it, it is a
    // mount point, its owner or group cannot be kept, or its folder takes no
    // new file; *why then says which, as a clause ("it has ..."). Throws
    // fileError for other failures.
    static std::unique_ptr<ZipReplacement> Begin(const ZipDiskFile& original, std::string* why);
    // Removes what a close killed while it wrote the file anew left beside
    // its target, and nothing else: a file goes only when it is certainly
    // such a copy (ZipLeftovers.cpp). Called by the file's writer once it holds
    // the file; failures are ignored.
    static void RemoveLeftovers(const ZipDiskFile& original) noexcept;
    // Removes the new file unless it was committed, in the process that made it.
    ~ZipReplacement();
    ZipReplacement(const ZipReplacement&) = delete;
    ZipReplacement& operator=(const ZipReplacement&) = delete;

    ZipDiskFile& File() { return *m_file; }
    // Makes the new file durable, gives it a name when it has none, renames
    // it over the target and makes the rename durable. Throws fileError; the
    // target then stays the old file unless the rename was done (only its
    // sync failed).
    void Commit();
    bool Renamed() const { return m_renamed; }
    // Removes the new file now (unless committed); what failed, as a clause,
    // or empty.
    std::string Remove();

private:
    ZipReplacement(ZipPlace target, std::unique_ptr<ZipDiskFile> file, const struct stat& original, bool named);
    [[noreturn]] static void Fail(const char* operation, const std::string& path);
    // Removes the file at the place when it is still the one made; what
    // failed, as a clause, or empty.
    static std::string RemoveIfStill(const ZipPlace& place, const struct stat& made);
    // Gives the unnamed new file a name of its own beside the target.
    void Link();

    ZipPlace m_target;  // the file replaced, symbolic links resolved
    std::unique_ptr<ZipDiskFile> m_file;  // the new file, at its own place (if any) until renamed
    struct stat m_original;  // the file replaced, as it was found
    bool m_named;  // the new file has a name
    bool m_renamed = false;
    bool m_removed = false;
    pid_t m_maker;  // the process that made the new file
};

} // namespace zipkit::detail
