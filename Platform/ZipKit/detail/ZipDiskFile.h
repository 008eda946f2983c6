#pragma once
// A file of the file system behind the abstract file interface (POSIX I/O).
// Opened for writing (readWrite or create) it holds an exclusive lock on the
// file until its descriptor closes, so that a file has one writer at a time;
// an open that finds the file locked fails at once and changes nothing.
// A writer also holds an OFD record lock on one byte far past any data, which
// readers can see (F_OFD_GETLK) without taking a lock themselves: it never
// refuses a writer, and a writer that cannot take it writes on. A reader
// holds a shared OFD lock on another such byte for as long as it is open,
// which writers see in turn (ReadersPresent) and which never holds them back.
//
// A writer opened on a path also watches that no other writer changes the
// file under it, for file systems whose locks do not reach every writer: every
// write and cut first checks that the file still has the length this writer
// left it with, and the bytes the caller watches (Watch) are still there.
// Once that fails, the file is another writer's: every later write and cut
// throws otherWriter and changes nothing.
//
// A writer finds the place of its file once, when it has locked it (the
// folder held open, symbolic links followed): its later looks at the path,
// and whatever is made beside the file, go there, whatever the working
// folder becomes.

#include "ZipAbstractFile.h"
#include "ZipPlace.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace zipkit::detail {

class ZipDiskFile : public ZipAbstractFile {
public:
    enum Mode { readOnly, readWrite, create };
    // create makes the file when absent and empties it once it is locked.
    ZipDiskFile(const std::string& path, Mode mode);  // throws fileError
    // Takes over fd, open for reading and writing on a file the caller has
    // just made, and locks it; throws fileError (fd closed). named: the file
    // is at the place; else it has no name yet (O_TMPFILE) and the place's
    // path is the one it is to get, for messages.
    ZipDiskFile(ZipPlace place, int fd, bool named);
    ~ZipDiskFile() override;
    ZipDiskFile(const ZipDiskFile&) = delete;
    ZipDiskFile& operator=(const ZipDiskFile&) = delete;

    std::size_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) override;
    void WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override;
    std::uint64_t GetLength() const override { return m_length; }
    void SetLength(std::uint64_t len) override;
    bool IsReadOnly() const override { return m_readOnly; }
    void Sync() override;
    bool Refresh() override;
    bool BeingWritten() const override;
    bool ReadersPresent() const override;

    const std::string& Path() const { return m_path; }
    // A writer's: where the file is (empty where the path leads to it in a
    // way that names no folder and name, /proc/PID/fd of a removed file).
    const ZipPlace& Place() const { return m_place; }
    // The name the file got (a file made unnamed, once linked in).
    void Named(ZipPlace place);
    int Descriptor() const { return m_fd; }
    // What the file system says of the open file (fstat); throws fileError.
    struct stat Status() const;
    // Whether the file was removed while open: it has no name left, and its
    // place no longer holds it (a file bound over its path stays there).
    bool Unlinked() const;
    // A writer's: the file as its lock found it, before create emptied it.
    const struct stat& StatusAtOpen() const { return m_atOpen; }

    // Bytes at offset that no other writer may change while this one writes;
    // Unwatch before this writer changes them itself.
    void Watch(std::uint64_t offset, const std::string& bytes);
    void Unwatch() { m_watched.clear(); }
    // The checks of every write, and that the path, where it names a file,
    // still names this one. Throws otherWriter when another writer changed
    // the file.
    void CheckUnchanged();
    // Whether a writer of this process holds the file the path names.
    static bool WrittenInThisProcess(const std::string& path);

private:
    [[noreturn]] void Fail(const char* operation) const;
    [[noreturn]] void ThrowBeingWritten() const;
    [[noreturn]] void ThrowOtherWriter();
    void OpenOnce(int flags);
    // Checks that the descriptor's file is a regular one and takes its length.
    void TakeLength();
    // Cuts or extends the file to len unless it has that length already.
    void CutTo(std::uint64_t len);
    // Locks the descriptor's file; false when the path (checked unless the
    // file has no name) names another file by now. Finds the file's place
    // from the path unless it was given.
    bool LockWrite(bool named);
    // Takes the writer's mark that readers see, or the reader's mark that
    // writers see; a failure is ignored.
    void MarkWriter() noexcept;
    void MarkReader() noexcept;
    // Before a write or cut of a watched writer: throws otherWriter when
    // the file is not as this writer left it.
    void Guard();
    void CloseFd() noexcept;
    int m_fd = -1;
    std::string m_path;
    ZipPlace m_place;
    struct stat m_atOpen {};
    std::uint64_t m_length = 0;
    bool m_readOnly;
    bool m_guarded = false;   // a writer on a path: its writes are checked
    bool m_foreign = false;   // another writer changed the file
    std::uint64_t m_watchAt = 0;
    std::string m_watched;
    bool m_registered = false;  // in the list of this process's writers
    pid_t m_registeredBy = 0;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

} // namespace zipkit::detail
