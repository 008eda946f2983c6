#pragma once
// Buffered sequential writing into an archive file, with in-place patching of
// headers already written. Large writes bypass the buffer.

#include "ZipAbstractFile.h"
#include "ZipSink.h"

#include <cstdint>
#include <vector>

namespace zipkit::detail {

class Output {
public:
    // A buffer of 0 bytes writes every call straight through.
    Output(ZipAbstractFile& file, std::uint64_t position, std::size_t bufferSize = std::size_t(1) << 20);
    std::uint64_t Position() const { return m_start + m_used; }
    // The end of what reached the file; a failed Flush keeps what it did not
    // write, and the next one writes it again.
    std::uint64_t Flushed() const { return m_start; }
    void Write(const void* data, std::size_t n);
    // Overwrites bytes at an earlier offset (buffered or already in the file).
    void Patch(std::uint64_t offset, const void* data, std::size_t n);
    void Flush();
    // Drops what is buffered; Position() goes back to what reached the file.
    void Discard() { m_used = 0; }

private:
    ZipAbstractFile& m_file;
    std::vector<unsigned char> m_buf;
    std::uint64_t m_start;  // file offset of m_buf[0]
    std::size_t m_used = 0;
};

// Last stage of a written entry: counts the stored bytes and writes them.
class OutputSink : public ByteSink {
public:
    explicit OutputSink(Output& out) : m_out(out) {}
    void Put(const unsigned char* data, std::size_t n) override { m_out.Write(data, n); m_count += n; }
    void Finish() override {}
    std::uint64_t Count() const { return m_count; }

private:
    Output& m_out;
    std::uint64_t m_count = 0;
};

} // namespace zipkit::detail
