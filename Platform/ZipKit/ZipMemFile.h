#pragma once
// Growable in-memory file. Its buffer comes from the C heap (malloc family), so
// a buffer taken out with Detach is released by the new owner with free().

#include "ZipAbstractFile.h"

#include <cstddef>
#include <cstdint>

namespace zipkit {

class ZipMemFile : public ZipAbstractFile {
public:
    // An empty file that grows by at least growBy bytes (and by half its size) at a time.
    explicit ZipMemFile(std::size_t growBy = 1024);
    // Lends buf (size bytes, all of them data) to the file: it neither copies nor frees it.
    // With growBy 0 the file cannot grow beyond size; otherwise it moves to a buffer of its own.
    ZipMemFile(void* buf, std::size_t size, std::size_t growBy = 0);
    ~ZipMemFile() override;
    ZipMemFile(const ZipMemFile&) = delete;
    ZipMemFile& operator=(const ZipMemFile&) = delete;

    // Replaces the content with a lent buffer, as the lending constructor does.
    void Attach(void* buf, std::size_t size, std::size_t growBy = 0);
    // Hands the buffer out; the file is empty afterwards and no longer frees it.
    // The caller owns an own buffer (free() it); a lent one goes back to its lender.
    void* Detach();

    // Stream view used by callers: position, sequential read and write.
    std::uint64_t GetPosition() const { return m_position; }
    void Seek(std::uint64_t position) { m_position = position; }
    void SeekToBegin() { m_position = 0; }
    std::size_t Read(void* buf, std::size_t n);
    void Write(const void* buf, std::size_t n);

    const unsigned char* GetData() const { return m_data; }
    // Makes room for capacity bytes without changing the length.
    void Reserve(std::size_t capacity);

    std::size_t ReadAt(std::uint64_t offset, void* buf, std::size_t n) override;
    void WriteAt(std::uint64_t offset, const void* buf, std::size_t n) override;
    std::uint64_t GetLength() const override { return m_length; }
    void SetLength(std::uint64_t len) override;

    // Direct writing for decoders: a region of at least want bytes at the end of
    // the data (grown as needed), then Commit of the bytes actually produced.
    unsigned char* AppendRegion(std::size_t want);
    void Commit(std::size_t n) { m_length += n; }

private:
    void Grow(std::size_t need);
    void Release();

    unsigned char* m_data = nullptr;
    std::size_t m_length = 0;
    std::size_t m_capacity = 0;
    std::uint64_t m_position = 0;
    std::size_t m_growBy;
    bool m_owned = true;
};

} // namespace zipkit
