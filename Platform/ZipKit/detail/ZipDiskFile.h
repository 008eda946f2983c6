#pragma once
// A file of the file system behind the abstract file interface (POSIX I/O).
// Opened for writing (readWrite or create) it holds an exclusive lock on the
// file until its descriptor closes, so that a file has one writer at a time;
// an open that finds the file locked fails at once and changes nothing.
// A writer also holds an OFD record lock on one byte far past any data, which
// readers can see (F_OFD_GETLK) without taking a lock themselves: it never
// refuses a writer, and a writer that cannot take it writes on. Read-only
// opens take no lock.

#include "ZipAbstractFile.h"

#include <string>
#include <sys/stat.h>

namespace zipkit::detail {

class ZipDiskFile : public ZipAbstractFile {
public:
    enum Mode { readOnly, readWrite, create };
    // create makes the file when absent and empties it once it is locked.
    ZipDiskFile(const std::string& path, Mode mode);  // throws fileError
    // Takes over fd, open for reading and writing on the file the caller has
    // just made at path, and locks it; throws fileError (fd closed).
    ZipDiskFile(const std::string& path, int fd);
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

    const std::string& Path() const { return m_path; }
    int Descriptor() const { return m_fd; }
    // What the file system says of the open file (fstat); throws fileError.
    struct stat Status() const;

private:
    [[noreturn]] void Fail(const char* operation) const;
    [[noreturn]] void ThrowBeingWritten() const;
    void OpenOnce(int flags);
    // Checks that the descriptor's file is a regular one and takes its length.
    void TakeLength();
    // Locks the descriptor's file; false when the path names another file by now.
    bool LockWrite();
    // Takes the writer's mark that readers see; a failure is ignored.
    void MarkWriter() noexcept;
    void CloseFd() noexcept;
    int m_fd = -1;
    std::string m_path;
    std::uint64_t m_length = 0;
    bool m_readOnly;
};

} // namespace zipkit::detail
