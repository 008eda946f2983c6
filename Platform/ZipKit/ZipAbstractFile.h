#pragma once
// Random-access byte store an archive lives in: a disk file or a memory file.
// Every operation either completes or throws ZipException.

#include <cstddef>
#include <cstdint>

namespace zipkit {

class ZipAbstractFile {
public:
    virtual ~ZipAbstractFile() = default;

    // Reads up to n bytes at offset; returns the count read (short only at the end).
    virtual std::size_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) = 0;
    // Writes all n bytes at offset, growing the file when needed.
    virtual void WriteAt(std::uint64_t offset, const void* buf, std::size_t n) = 0;
    virtual std::uint64_t GetLength() const = 0;
    // Cuts or extends the file to exactly len bytes.
    virtual void SetLength(std::uint64_t len) = 0;
    virtual bool IsReadOnly() const { return false; }
    virtual void Flush() {}
    // Makes what was written durable before anything written later.
    virtual void Sync() {}
    // For a reader of a file that another process may write: takes the
    // file's length anew and tells whether it changed.
    virtual bool Refresh() { return false; }
    // Whether another writer of the kit holds the file now.
    virtual bool BeingWritten() const { return false; }
    // For a writer: whether readers of the kit have the file open now.
    virtual bool ReadersPresent() const { return false; }
};

} // namespace zipkit
