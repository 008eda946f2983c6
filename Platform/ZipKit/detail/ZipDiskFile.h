#pragma once
// A file of the file system behind the abstract file interface (POSIX I/O).

#include "ZipAbstractFile.h"

#include <string>
#include <sys/stat.h>

namespace zipkit::detail {

class ZipDiskFile : public ZipAbstractFile {
public:
    enum Mode { readOnly, readWrite, create };
    ZipDiskFile(const std::string& path, Mode mode);  // throws fileError
    ~ZipDiskFile() override;
    ZipDiskFile(const ZipDiskFile&) = delete;
    ZipDiskFile& operator=(const ZipDiskFile&) = delete;

    std::size_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) override;
    void WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override;
    std::uint64_t GetLength() const override { return m_length; }
    void SetLength(std::uint64_t len) override;
    bool IsReadOnly() const override { return m_readOnly; }
    void Sync() override;

    const std::string& Path() const { return m_path; }
    // What the file system says of the open file (fstat); throws fileError.
    struct stat Status() const;

private:
    [[noreturn]] void Fail(const char* operation) const;
    int m_fd = -1;
    std::string m_path;
    std::uint64_t m_length = 0;
    bool m_readOnly;
};

} // namespace zipkit::detail
